// Characters of the program's GBK byte strings (code page 936). A lead byte (0x81 to
// 0xFE) followed by a trail byte (0x40 to 0xFE but 0x7F) is one character, whose trail byte
// may be an ASCII letter or '\' or '|' and must never be taken alone; any other byte
// stands alone.
#pragma once

#include <cstddef>
#include <string_view>

inline bool isGbkLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// The byte length (1 or 2) of the character that starts at `at` (< text.size()).
size_t gbkCharLength(std::string_view text, size_t at);

// The text without ASCII spaces and tabs and ideographic spaces (A1A1) at either end.
std::string_view trimGbkSpaces(std::string_view text);

// The longest start of the text of at most maxBytes that ends at a character boundary.
std::string_view gbkPrefix(std::string_view text, size_t maxBytes);
