// UTF-8 as tables hold it: which bytes are UTF-8, and UTF-16LE turned into it.
#include "base/unicode_text.h"

#include <gtest/gtest.h>

// isValidUtf8 accepts only shortest-form sequences up to U+10FFFF outside the surrogate range, and
// refuses truncated sequences and stray continuation bytes, so GBK text fails.
TEST(UnicodeText, TellsWellFormedUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"ASCII", "abc,1\r\n", true},
        {"empty", "", true},
        {"two, three and four bytes", "\xC2\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", true},
        {"largest code point", "\xF4\x8F\xBF\xBF", true},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"lone continuation", "\x80", false},
        {"cut off at the end", "\xE4\xB8", false},
        {"continuation missing inside", "\xE4\x41\xAD", false},
        {"GBK", "\xD6\xD0\xCE\xC4", false},
        {"F5 and above", "\xF5\x80\x80\x80", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.name;
    }
}

// Input is read as little-endian 16-bit units: the pair 0xD83D, 0xDE00 joins into one four-byte
// sequence. An unpaired surrogate or an odd last byte becomes U+FFFD, bytes EF BF BD, and U+0000
// is kept as a NUL byte.
TEST(UnicodeText, TurnsUtf16leIntoUtf8) {
    struct Case {
        const char* name;
        std::string utf16, utf8;
    } cases[] = {
        {"ASCII and CJK", std::string("a\0\x2D\x4E", 4), "a\xE4\xB8\xAD"},
        {"a pair of surrogates", std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},
        {"a high surrogate alone",
         std::string("\x3D\xD8"
                     "b\0",
                     4),
         "\xEF\xBF\xBD"
         "b"},
        {"a low surrogate alone", std::string("\x00\xDE", 2), "\xEF\xBF\xBD"},
        {"an odd last byte", std::string("a\0b", 3), "a\xEF\xBF\xBD"},
        {"U+0000 stays", std::string("\0\0", 2), std::string("\0", 1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf16leToUtf8(c.utf16), c.utf8) << c.name;
        // Whatever the input, each case's output must itself pass isValidUtf8.
        EXPECT_TRUE(isValidUtf8(utf16leToUtf8(c.utf16))) << c.name;
    }
}
