// Output file names: safe for Windows on GBK bytes, and never the same twice.
#include "batch/output_names.h"

#include <gtest/gtest.h>

#include <vector>

TEST(OutputNames, MakesAnyTextASafeFileName) {
    // The cut cases show a cap of 80 bytes. 82 bytes are cut to 80, a multi-byte character that
    // would cross the cap is dropped whole, and trimming of trailing dots runs again after the
    // cut.
    const std::string long80(80, 'x');
    struct Case {
        const char* name;
        std::string text, safe;
    } cases[] = {
        {"plain", "岑晓", "岑晓"},
        {"every forbidden character", "a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"control characters", "a\tb\r\nc\x7F", "a_b__c_"},
        {"trailing dots and spaces", "岑晓. . ", "岑晓"},
        {"leading dots and spaces stay", " .岑晓", " .岑晓"},
        {"only dots", "...", ""},
        {"empty", "", ""},
        // GBK characters whose trail byte is '\' (0x5C) or '|' (0x7C) stay whole.
        {"trail byte backslash", "\x81\x5C\x81\x7C", "\x81\x5C\x81\x7C"},
        {"trail byte letter", "\xB0\x41", "\xB0\x41"},
        {"a lead byte without its trail", "a\xB0", "a_"},
        {"a lead byte before a separator", "\xB0/x", "__x"},
        {"0xFF is no character", "a\xFF", "a_"},
        {"reserved name", "CON", "_CON"},
        {"reserved name in lower case", "nul", "_nul"},
        {"reserved name with an extension", "Aux.txt", "_Aux.txt"},
        {"reserved name with two extensions", "com1.tar.gz", "_com1.tar.gz"},
        {"reserved name with spaces before the extension", "LPT9 .x", "_LPT9 .x"},
        {"reserved name after trimming", "PRN. .", "_PRN"},
        {"COM0 and LPT0", "com0", "_com0"},
        {"not reserved: longer", "CONSOLE", "CONSOLE"},
        {"not reserved: COM10", "COM10", "COM10"},
        {"not reserved: no digit", "LPT", "LPT"},
        {"cut to the cap", long80 + "yz", long80},
        {"cut at a character boundary", std::string(79, 'x') + "岑晓", std::string(79, 'x')},
        {"cut, then trailing dots go", std::string(78, 'x') + "...z", std::string(78, 'x')},
    };
    // safeFileName keeps no state between calls, so each case is checked on its own.
    for (const Case& c : cases) {
        EXPECT_EQ(safeFileName(c.text), c.safe) << c.name;
    }
}

TEST(OutputNames, FallsBackAndNumbersDuplicates) {
    struct Row {
        std::optional<std::string> fileName, name;
        int row;
        std::string expected;
    } rows[] = {
        {std::nullopt, "岑晓", 2, "岑晓"},
        {"灯塔", "岑晓", 3, "灯塔"},
        {std::nullopt, "岑晓", 4, "岑晓 (2)"},
        {"岑晓", std::nullopt, 5, "岑晓 (3)"},
        {std::nullopt, std::nullopt, 6, "6"},
        {"...", "??", 7, "__"},
        {"..", "..", 8, "8"},
        {std::string(""), "lamp", 9, "lamp"},
        {std::nullopt, "LAMP", 10, "LAMP (2)"},
        // Full-width, Greek and Cyrillic letters have a case too.
        {std::nullopt, "ａ", 11, "ａ"},
        {std::nullopt, "Ａ", 12, "Ａ (2)"},
        {std::nullopt, "α", 13, "α"},
        {std::nullopt, "Α", 14, "Α (2)"},
        {std::nullopt, "я", 15, "я"},
        {std::nullopt, "Я", 16, "Я (2)"},
        {std::nullopt, "ⅰ", 17, "ⅰ"},
        {std::nullopt, "Ⅰ", 18, "Ⅰ (2)"},
        // Trail bytes are no letters: these two differ only in a trail byte's case.
        {std::nullopt, "\xB0\x41", 19, "\xB0\x41"},
        {std::nullopt, "\xB0\x61", 20, "\xB0\x61"},
        // A name taken by a row before counts, whichever way it came.
        {"lamp (2)", std::nullopt, 21, "lamp (2) (2)"},
        {std::nullopt, "lamp", 22, "lamp (3)"},
        {std::nullopt, "con", 23, "_con"},
        {"_CON", std::nullopt, 24, "_CON (2)"},
    };
    // One OutputNames serves all rows, so each take sees every name given before it, and row order
    // matters. Duplicates match regardless of letter case, and a numbered name is itself taken:
    // row 21's "lamp (2)" collides with row 10's "LAMP (2)", so row 22's "lamp" gets "(3)".
    OutputNames names;
    for (const Row& r : rows) {
        EXPECT_EQ(names.take(r.fileName, r.name, r.row), r.expected) << "row " << r.row;
    }
}
