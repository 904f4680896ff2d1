/*
 * Walks GBK byte strings one character at a time, so that trimming and cutting never split a
 * two-byte character. gbkCharLength is the step that trimGbkSpaces and gbkPrefix both take, and a
 * lead byte without a valid trail byte after it counts as a character of one byte.
 */
#include "base/gbk_text.h"

namespace {

bool isTrail(unsigned char c) {
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t';
}

bool isIdeographicSpaceAt(std::string_view text, size_t at) {
    return at + 1 < text.size() && static_cast<unsigned char>(text[at]) == 0xA1 &&
           static_cast<unsigned char>(text[at + 1]) == 0xA1;
}

} // namespace

size_t gbkCharLength(std::string_view text, size_t at) {
    return isGbkLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() &&
                   isTrail(static_cast<unsigned char>(text[at + 1]))
               ? 2
               : 1;
}

std::string_view trimGbkSpaces(std::string_view text) {
    // From the front by characters; the end is found walking forward too, as a trail byte
    // read backwards could pass for a lead byte.
    size_t begin = 0;
    while (begin < text.size()) {
        if (isAsciiSpace(text[begin])) {
            ++begin;
        } else if (isIdeographicSpaceAt(text, begin)) {
            begin += 2;
        } else {
            break;
        }
    }
    // end starts at begin, so a text of spaces only gives an empty view; it moves past each
    // character that is not a space, which leaves trailing spaces out.
    size_t end = begin;
    for (size_t at = begin; at < text.size();) {
        const size_t length = gbkCharLength(text, at);
        const bool space = length == 1 ? isAsciiSpace(text[at]) : isIdeographicSpaceAt(text, at);
        at += length;
        if (!space) {
            end = at;
        }
    }
    return text.substr(begin, end - begin);
}

std::string_view gbkPrefix(std::string_view text, size_t maxBytes) {
    size_t end = 0;
    while (end < text.size()) {
        const size_t length = gbkCharLength(text, end);
        // Stops before a character that would cross the limit: for "a" then a two-byte character
        // with maxBytes 2, 1 + 2 > 2, so only "a" is returned.
        if (end + length > maxBytes) {
            break;
        }
        end += length;
    }
    return text.substr(0, end);
}
