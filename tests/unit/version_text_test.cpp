// The version text: cut at the first zero byte, compared byte by byte as unsigned.
#include "base/version_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

// Input that is empty or starts with a zero byte gives empty text. Whitespace, CR LF, a byte-order
// mark and bytes of 0x80 and up all pass through unchanged.
TEST(BytesToText, StopsAtFirstZeroByteAndKeepsEverythingElse) {
    // The table uses the s suffix so that embedded zero bytes stay inside each std::string; a
    // plain literal would stop at the first zero.
    struct Case {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"1.0"s, "1.0"s},
        {""s, ""s},
        {"1.0\0junk"s, "1.0"s},
        {"\0"s, ""s},
        {"1.0\0\0"s, "1.0"s},
        // No trimming and no code-page conversion.
        {"1.0\r\n"s, "1.0\r\n"s},
        {" 1.0 "s, " 1.0 "s},
        {"\xEF\xBB\xBF"
         "1.0"s,
         "\xEF\xBB\xBF"
         "1.0"s},
        {"\xD0\xC5\xCF\xA2"s, "\xD0\xC5\xCF\xA2"s},
    };
    for (const Case& c : cases) {
        // PrintToString escapes zero and high bytes so a failure message stays readable.
        EXPECT_EQ(bytesToText(c.bytes), c.text) << testing::PrintToString(c.bytes);
    }
}

// Results are only -1, 0 or 1. A proper prefix sorts first ("1.0" before "1.00"), and 'A' (0x41)
// sorts before 'a' (0x61).
TEST(CompareText, OrdersBytesAsUnsigned) {
    struct Case {
        std::string first, second;
        int result;
    } cases[] = {
        {"1.0", "1.0", 0},
        {"0.9", "1.0", -1},
        {"1.1", "1.0", 1},
        {"1.0", "1.0\r\n", -1},
        {"1.0 ", "1.0", 1},
        {"", "1.0", -1},
        {"1.0", "", 1},
        {"", "", 0},
        {"1.0", "1.00", -1},
        // Case counts.
        {"A", "a", -1},
        // 0x80 and up sort after ASCII; as signed char they would sort first.
        {"\x80", "1", 1},
        {"1", "\xFF", -1},
        {"\xEF\xBB\xBF"
         "1.0",
         "1.0", 1},
        {"\xB0\xA1", "\xB0\xA2", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareText(c.first, c.second), c.result)
            << testing::PrintToString(c.first) << " vs " << testing::PrintToString(c.second);
        // Each row is also checked with its arguments swapped, so the result must change sign.
        EXPECT_EQ(compareText(c.second, c.first), -c.result)
            << testing::PrintToString(c.second) << " vs " << testing::PrintToString(c.first);
    }
}

// For std::string arguments the whole length counts, zeros included: "1.0\0" is one byte longer
// than "1.0", so it sorts after it.
TEST(CompareText, ZeroBytesInsideTextsAreCompared) {
    EXPECT_EQ(compareText("1.0\0a"s, "1.0\0b"s), -1);
    EXPECT_EQ(compareText("1.0\0"s, "1.0"s), 1);
}

// A null pointer compares exactly like an empty string on either side.
TEST(CompareText, MissingTextCountsAsEmpty) {
    EXPECT_EQ(compareText(nullptr, nullptr), 0);
    EXPECT_EQ(compareText(nullptr, ""), 0);
    EXPECT_EQ(compareText("", nullptr), 0);
    EXPECT_EQ(compareText(nullptr, "1.0"), -1);
    EXPECT_EQ(compareText("1.0", nullptr), 1);
    // A high byte against null still counts as greater than empty.
    EXPECT_EQ(compareText("\x80", static_cast<const char*>(nullptr)), 1);
}
