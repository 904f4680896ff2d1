// A card font seen as the font buttons see it: seven fields (angle, bold, italic,
// strikeout, underline, size in points, name). Each write changes one field of the record;
// every field it does not name is carried over.
#pragma once

#include "card/model/card.h"

#include <cstdint>
#include <string>

namespace fontspec {

// number * numerator / denominator in 64 bits, rounded to nearest with halves away from
// zero (10.5 gives 11). -1 when denominator is 0 or the result does not fit, as MulDiv.
int32_t mulDiv(int32_t number, int32_t numerator, int32_t denominator);

// Tenths of a degree into 0..3599.
int32_t normaliseAngle(int32_t angle);

// The face name stored for a written name: itself when 1 to 31 bytes, else "宋体".
std::string storedFaceName(const std::string& name);

// Point size to LOGFONT height (negative: character height) at dpiY; negative sizes as 0.
int32_t heightFromSize(int32_t size, int32_t dpiY);
// LOGFONT height (either sign) to point size at dpiY.
int32_t sizeFromHeight(int32_t height, int32_t dpiY);

} // namespace fontspec

// A font button's caption: name, "[", the size in decimal, "]", as in 宋体[9].
std::string fontCaption(const std::string& name, int32_t size);

// Sizes convert at the card's own scale (kCardDpi), so a card reads the same on every display.
class FontSpec {
public:
    explicit FontSpec(CardFont& font) : font_(font) {}

    int angle() const { return font_.orientation; }
    void setAngle(int tenthsOfDegree);
    bool bold() const { return font_.weight >= 700; }
    void setBold(bool bold) { font_.weight = bold ? 700 : 0; }
    bool italic() const { return font_.italic != 0; }
    void setItalic(bool italic) { font_.italic = italic; }
    bool strikeout() const { return font_.strikeOut != 0; }
    void setStrikeout(bool strikeout) { font_.strikeOut = strikeout; }
    bool underline() const { return font_.underline != 0; }
    void setUnderline(bool underline) { font_.underline = underline; }
    int size() const; // points
    void setSize(int points);
    const std::string& name() const { return font_.face; }
    void setName(const std::string& name) { font_.face = fontspec::storedFaceName(name); }

private:
    CardFont& font_;
};

// The caption of a font button for its row's font.
std::string fontCaption(const CardFont& font);
