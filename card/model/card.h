// The card itself, as plain data: the one place that says what the card is. The window's
// controls, the screen, the exports and the card files are views of it.
#pragma once

#include "card/model/card_model.h"
#include "pictures/picture_view.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The six texts, in the order of their edit boxes' bindings.
enum class CardField { Title, Name, Skill1Name, Skill1Note, Skill2Name, Skill2Note };
constexpr size_t kCardFields = 6;
// The fonts of the four font buttons: the two skill names share one, the two notes another.
enum class FontRow { Title, Name, Skill, Note };
constexpr size_t kFontRows = 4;
// The two texts that move sideways.
enum class OffsetPair { Title, Name };
constexpr size_t kOffsetPairs = 2;

// A logical font record (the fields of Windows' LOGFONT) at the card's own 96-dpi scale,
// so that a card reads the same on every display.
struct CardFont {
    int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::string face; // the face name, at most 31 bytes

    bool operator==(const CardFont& o) const;
    bool operator!=(const CardFont& o) const { return !(*this == o); }
};

// The card's own scale: font sizes convert between points and pixels at this many dots
// per inch, whatever the display.
constexpr int kCardDpi = 96;

// An offset as the tool keeps it: the text of its box (typed or stepped), and the left
// edge its label last moved to (typing in the box moves nothing until the next step).
struct CardOffset {
    std::string text = "0";
    int left = 0;
    bool operator==(const CardOffset& o) const { return text == o.text && left == o.left; }
};

struct CardPortrait {
    std::shared_ptr<const std::string> bytes; // the picture file as read; null for none
    std::string path;                         // what the path box shows for it
    PictureView view; // its framing in the portrait box, in the box's pixels at the card's scale
    bool empty() const { return !bytes || bytes->empty(); }
};

struct Card {
    std::array<std::string, kCardFields> texts;
    std::array<CardFont, kFontRows> fonts;
    std::array<CardOffset, kOffsetPairs> offsets;
    int camp = 0;   // 0 Lord 君, 1 Minister 臣, 2 Commoner 民
    int health = 0; // 0 Three 三血, 1 Four 四血
    CardPortrait portrait;

    const std::string& text(CardField f) const { return texts[static_cast<size_t>(f)]; }
    const CardFont& font(FontRow r) const { return fonts[static_cast<size_t>(r)]; }
    const CardOffset& offset(OffsetPair p) const { return offsets[static_cast<size_t>(p)]; }
};

// The card the tool starts with: no texts, the layout's fonts, both offsets "0" at their
// labels' places, Lord and Three, no portrait.
Card defaultCard();

// One text of the card as its label draws it.
struct CardText {
    std::string text;
    int effect = 0;
    std::string font;        // a 60-byte LOGFONT record; any other length is the default GUI font
    uint32_t textColour = 0; // COLORREF
    int horizontalAlignment = 0;
    int verticalAlignment = 1;
    bool wordWrap = false;
    CardRect rect; // the label's place on the card
};

// The six texts as their labels draw them, bottom to top: title, name, skill 1 name,
// skill 2 name, skill 1 note, skill 2 note; the title and the name where they last moved.
std::array<CardText, kCardFields> cardTexts(const Card& card);

// A font as the 60 bytes of Windows' ANSI LOGFONT, and back (any other length gives none).
std::string fontRecordOf(const CardFont& font);
bool cardFontOfRecord(const std::string& record, CardFont* font);
