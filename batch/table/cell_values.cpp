/*
 * Turns card-table cell text, already in GBK, into values. There are readers for whole numbers
 * (with a sign and full-width digits), camps and healths, fonts written as face[size], and copy
 * counts. Camps and healths are matched against words converted to GBK once in CellWords. Each
 * reader trims GBK spaces first and returns nullopt for anything it does not fully accept, never a
 * partial value. The font reader steps through the text one GBK character at a time with
 * gbkCharLength, so that a trail byte is never taken for a bracket.
 */
#include "batch/table/cell_values.h"

#include "base/gbk_text.h"
#include "base/text_to_integer.h"
#include "batch/table/table_limits.h"

#include <limits>

namespace {

// Empty when the word has no GBK form. readCamp and readHealth skip empty words, so such a word
// matches nothing.
std::string inCodePage(const TextCodec& codec, const char* utf8) {
    return codec.fromUtf8(utf8).value_or(std::string());
}

// Where the last character of the text starts (text not empty).
size_t lastCharStart(std::string_view text) {
    size_t start = 0;
    for (size_t at = 0; at < text.size(); at += gbkCharLength(text, at)) {
        start = at;
    }
    return start;
}

// The last '[' that is a character of its own (never a trail byte), or npos.
size_t lastOpenBracket(std::string_view text) {
    size_t found = std::string_view::npos;
    for (size_t at = 0; at < text.size(); at += gbkCharLength(text, at)) {
        if (text[at] == '[') {
            found = at;
        }
    }
    return found;
}

} // namespace

CellWords::CellWords(const TextCodec& codec)
    : camps{inCodePage(codec, u8"君"), inCodePage(codec, u8"臣"), inCodePage(codec, u8"民")},
      healths{inCodePage(codec, u8"三血"), inCodePage(codec, u8"四血")} {}

// value is built in 64 bits and checked after each digit, so it cannot overflow. The limit is
// 2147483648 for a negative number and 2147483647 otherwise. Example: "-2147483648" is accepted,
// while "2147483648" is refused.
std::optional<int32_t> readWholeNumber(std::string_view text) {
    const std::string folded = foldFullWidth(std::string(trimGbkSpaces(text)));
    size_t i = 0;
    const bool negative = !folded.empty() && folded[0] == '-';
    if (!folded.empty() && (folded[0] == '-' || folded[0] == '+')) {
        i = 1;
    }
    // An empty text, or a sign with no digits after it, is no number.
    if (i == folded.size()) {
        return std::nullopt;
    }
    const int64_t limit = negative ? -int64_t{std::numeric_limits<int32_t>::min()}
                                   : int64_t{std::numeric_limits<int32_t>::max()};
    int64_t value = 0;
    for (; i < folded.size(); ++i) {
        if (folded[i] < '0' || folded[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (folded[i] - '0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    return static_cast<int32_t>(negative ? -value : value);
}

std::optional<int> readCamp(std::string_view text, const CellWords& words) {
    const std::string_view word = trimGbkSpaces(text);
    for (size_t k = 0; k < words.camps.size(); ++k) {
        if (!words.camps[k].empty() && word == words.camps[k]) {
            return static_cast<int>(k);
        }
    }
    return std::nullopt;
}

std::optional<int> readHealth(std::string_view text, const CellWords& words) {
    const std::string_view word = trimGbkSpaces(text);
    for (size_t k = 0; k < words.healths.size(); ++k) {
        if (!words.healths[k].empty() && word == words.healths[k]) {
            return static_cast<int>(k);
        }
    }
    const std::optional<int32_t> number = readWholeNumber(word);
    // Digits are accepted too: 3 gives 0 and 4 gives 1.
    if (number && (*number == 3 || *number == 4)) {
        return *number - 3;
    }
    return std::nullopt;
}

// Example "Arial[12]": the last character is ']' and the last '[' is at 5. The face is "Arial" and
// the size text is substr(6, 9 − 5 − 2), which is "12".
std::optional<FontCell> readFont(std::string_view text) {
    const std::string_view whole = trimGbkSpaces(text);
    if (whole.empty() || whole[lastCharStart(whole)] != ']') {
        return std::nullopt;
    }
    const size_t open = lastOpenBracket(whole);
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view face = trimGbkSpaces(whole.substr(0, open));
    const std::optional<int32_t> size = readWholeNumber(whole.substr(open + 1, whole.size() - open - 2));
    // 31 bytes is the longest face allowed; an empty face or a size outside 1 to kMaxFontPoints is
    // refused.
    if (face.empty() || face.size() > 31 || !size || *size < 1 || *size > kMaxFontPoints) {
        return std::nullopt;
    }
    return FontCell{std::string(face), *size};
}

// Zero is accepted: the row then places no copy on the sheets.
std::optional<int> readCopies(std::string_view text) {
    const std::optional<int32_t> n = readWholeNumber(text);
    if (!n || *n < 0 || *n > kMaxCopies) {
        return std::nullopt;
    }
    return *n;
}
