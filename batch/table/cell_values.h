// The values of a card table's cells, read from their GBK text.
#pragma once

#include "base/text_codec.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A font as the font buttons show one: face[size], as in 楷体_GB2312[26].
struct FontCell {
    std::string face; // 1 to 31 bytes (GBK), as a LOGFONT holds it
    int size = 0;     // points, 1 to kMaxFontPoints
    bool operator==(const FontCell& o) const { return face == o.face && size == o.size; }
};
constexpr int kMaxFontPoints = 999;

// The words that stand for camps and healths, in the program's code page.
struct CellWords {
    std::array<std::string, 3> camps;   // 君, 臣, 民
    std::array<std::string, 2> healths; // 三血, 四血
    explicit CellWords(const TextCodec& codec);
};

// A whole number of 32 bits: spaces around it, one optional sign, decimal digits (full-width
// forms count, as in the offset boxes). Nothing else, and no overflow.
std::optional<int32_t> readWholeNumber(std::string_view text);
std::optional<int> readCamp(std::string_view text, const CellWords& words);   // 0, 1, 2
std::optional<int> readHealth(std::string_view text, const CellWords& words); // 0 三血/3, 1 四血/4
std::optional<FontCell> readFont(std::string_view text);
std::optional<int> readCopies(std::string_view text); // 0 to kMaxCopies
