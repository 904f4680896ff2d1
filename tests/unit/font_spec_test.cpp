// Font field conversions: MulDiv rounding, angles, stored names and button captions.
#include "card/model/font_spec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace fontspec;

// Each case multiplies, then divides, and rounds exact halves away from zero: 14 × 72 = 1008, and
// 1008 / 96 = 10.5, which gives 11. The sign comes from all three operands together, so two
// negatives give a positive result. The 2000000000 case passes only if the product is held in 64
// bits before the division.
TEST(FontMulDiv, RoundsHalvesAwayFromZero) {
    struct Case {
        int32_t number, numerator, denominator, expected;
    } cases[] = {
        {14, 72, 96, 11},   // 10.5
        {-14, 72, 96, -11}, // -10.5
        {14, -72, 96, -11},
        {14, 72, -96, -11},
        {-14, -72, 96, 11},
        {13, 72, 96, 10}, // 9.75
        {-13, 72, 96, -10},
        {11, 96, 72, 15}, // 14.67
        {12, 72, 96, 9},
        {1, 1, 3, 0}, // 0.33
        {-1, 1, 3, 0},
        {1, 1, 2, 1}, // 0.5
        {-1, 1, 2, -1},
        {0, 72, 96, 0},
        // The product needs 64 bits; the quotient fits.
        {2000000000, 3, 4, 1500000000},
        {INT32_MIN, 1, 1, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << "*" << c.numerator << "/" << c.denominator;
    }
}

// Failure returns -1. A zero denominator fails, and so does any quotient outside int32: INT32_MAX
// × 2, and INT32_MIN × -1, which is 2^31, one past INT32_MAX.
TEST(FontMulDiv, FailsLikeMulDiv) {
    EXPECT_EQ(mulDiv(5, 72, 0), -1);
    EXPECT_EQ(mulDiv(INT32_MAX, 2, 1), -1);
    EXPECT_EQ(mulDiv(INT32_MIN, -1, 1), -1);
}

// The size is the height's magnitude × 72 / dpi, rounded by mulDiv: -12 at 96 gives 9, -35 at 96
// gives 26.25 and so 26, and -14 at 120 gives 8.4 and so 8. A positive height gives the same size
// as its negative.
TEST(FontSpecConversions, SizeAndHeightAtBothResolutions) {
    struct Case {
        int32_t height, dpi, size;
    } cases[] = {
        {-12, 96, 9},   {-35, 96, 26},
        {-20, 96, 15},  {-14, 96, 11},
        {-12, 120, 7},  {-35, 120, 21},
        {-20, 120, 12}, {-14, 120, 8},
        {14, 96, 11}, // a positive (cell) height reads the same
        {0, 96, 0},     {INT32_MIN, 96, 1610612735},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sizeFromHeight(c.height, c.dpi), c.size) << c.height << " at " << c.dpi;
    }
    // The reverse is -(size × dpi / 72), rounded: 16 at 96 is 21.33, giving -21; 11 at 96 is
    // 14.67, giving -15; 9 at 120 is exactly 15. Zero and negative sizes give height 0.
    EXPECT_EQ(heightFromSize(16, 96), -21);
    EXPECT_EQ(heightFromSize(11, 96), -15);
    EXPECT_EQ(heightFromSize(9, 120), -15);
    EXPECT_EQ(heightFromSize(0, 96), 0);
    EXPECT_EQ(heightFromSize(-5, 96), 0);
}

// Angles in tenths of a degree are reduced into [0, 3600). 7250 becomes 50 and -1 becomes 3599.
// INT32_MAX leaves remainder 847, and INT32_MIN leaves -848, which plus 3600 is 2752.
TEST(FontSpecConversions, AngleIntoOneTurn) {
    struct Case {
        int32_t angle, stored;
    } cases[] = {{0, 0},     {900, 900}, {3599, 3599},  {3600, 0},        {7250, 50},
                 {-1, 3599}, {-3600, 0}, {-3601, 3599}, {INT32_MAX, 847}, {INT32_MIN, 2752}};
    for (const Case& c : cases) {
        EXPECT_EQ(normaliseAngle(c.angle), c.stored) << c.angle;
    }
}

// An empty name, or a name of 32 bytes or more, falls back to 宋体. A name of 31 bytes is stored
// unchanged.
TEST(FontSpecConversions, StoredFaceName) {
    const std::string song = "宋体";
    EXPECT_EQ(storedFaceName(""), song);
    EXPECT_EQ(storedFaceName("a"), "a");
    EXPECT_EQ(storedFaceName(std::string(31, 'x')), std::string(31, 'x'));
    EXPECT_EQ(storedFaceName(std::string(32, 'x')), song);
    EXPECT_EQ(storedFaceName("楷体_GB2312"), "楷体_GB2312");
}

// The size is printed as given, even when it is 0 or negative. An empty name leaves only the
// bracketed size.
TEST(FontCaption, NameThenSizeInBrackets) {
    EXPECT_EQ(fontCaption("宋体", 9), "宋体[9]");
    EXPECT_EQ(fontCaption("楷体_GB2312", 26), "楷体_GB2312[26]");
    EXPECT_EQ(fontCaption("黑体", 0), "黑体[0]");
    EXPECT_EQ(fontCaption("x", -3), "x[-3]");
    EXPECT_EQ(fontCaption("", 12), "[12]");
}

// FontSpec on a card font: each write changes exactly its field of the record.
TEST(FontSpecFields, EachWriteChangesOneField) {
    // Every field starts at a distinctive value, so a write that touches the wrong field changes
    // the record and fails the comparison.
    CardFont start;
    start.height = -12;
    start.width = 3;
    start.escapement = 100;
    start.orientation = 200;
    start.weight = 400;
    start.charSet = 134;
    start.quality = 5; // ClearType
    start.face = "宋体";

    struct Case {
        const char* name;
        std::function<void(FontSpec&)> write;
        std::function<void(CardFont&)> expect; // the change to the starting record
    } cases[] = {
        {"angle", [](FontSpec& f) { f.setAngle(900); },
         [](CardFont& e) { e.escapement = e.orientation = 900; }},
        {"negative angle", [](FontSpec& f) { f.setAngle(-1); },
         [](CardFont& e) { e.escapement = e.orientation = 3599; }},
        {"angle past a turn", [](FontSpec& f) { f.setAngle(3650); },
         [](CardFont& e) { e.escapement = e.orientation = 50; }},
        {"bold", [](FontSpec& f) { f.setBold(true); }, [](CardFont& e) { e.weight = 700; }},
        {"not bold", [](FontSpec& f) { f.setBold(false); }, [](CardFont& e) { e.weight = 0; }},
        {"italic", [](FontSpec& f) { f.setItalic(true); }, [](CardFont& e) { e.italic = 1; }},
        {"strikeout", [](FontSpec& f) { f.setStrikeout(true); }, [](CardFont& e) { e.strikeOut = 1; }},
        {"underline", [](FontSpec& f) { f.setUnderline(true); }, [](CardFont& e) { e.underline = 1; }},
        {"size", [](FontSpec& f) { f.setSize(16); }, [](CardFont& e) { e.height = -21; }},
        {"size 11", [](FontSpec& f) { f.setSize(11); }, [](CardFont& e) { e.height = -15; }},
        {"size 0", [](FontSpec& f) { f.setSize(0); }, [](CardFont& e) { e.height = 0; }},
        {"negative size", [](FontSpec& f) { f.setSize(-5); }, [](CardFont& e) { e.height = 0; }},
        {"name", [](FontSpec& f) { f.setName("黑体"); }, [](CardFont& e) { e.face = "黑体"; }},
        {"empty name", [](FontSpec& f) { f.setName(""); }, [](CardFont& e) { e.face = "宋体"; }},
        {"31-byte name", [](FontSpec& f) { f.setName(std::string(31, 'n')); },
         [](CardFont& e) { e.face = std::string(31, 'n'); }},
        {"32-byte name", [](FontSpec& f) { f.setName(std::string(32, 'n')); },
         [](CardFont& e) { e.face = "宋体"; }},
    };
    // Each case gets a fresh copy of start, so no write leaks into the next case. The FontSpec
    // built on font must write into font itself, since font is what gets checked. Comparing whole
    // 60-byte records checks every field at once. setAngle sets both escapement and orientation,
    // and setBold(false) stores weight 0.
    for (const Case& c : cases) {
        CardFont font = start;
        FontSpec spec(font);
        c.write(spec);
        CardFont expected = start;
        c.expect(expected);
        EXPECT_EQ(fontRecordOf(font), fontRecordOf(expected)) << c.name;
        EXPECT_EQ(fontRecordOf(font).size(), 60u) << c.name;
    }
}

// Bold reads weight 700 and above as true: 699 is not bold, 900 is. The size converts the height
// at 96 dpi. The angle comes from the orientation, so 900 and 450 read as 450.
TEST(FontSpecFields, ReadsConvertTheRecord) {
    struct Case {
        int32_t weight, height, escapement, orientation;
        bool bold;
        int size, angle;
    } cases[] = {
        {700, -12, 0, 0, true, 9, 0}, {699, -35, 0, 0, false, 26, 0},       {900, 14, 10, 20, true, 11, 20},
        {0, 0, 0, 0, false, 0, 0},    {400, -20, 900, 450, false, 15, 450},
    };
    for (const Case& c : cases) {
        CardFont font;
        font.weight = c.weight;
        font.height = c.height;
        font.escapement = c.escapement;
        font.orientation = c.orientation;
        font.italic = 1;
        font.underline = 0;
        font.strikeOut = 1;
        font.face = "宋体";
        FontSpec f(font);
        EXPECT_EQ(f.bold(), c.bold) << c.weight;
        EXPECT_EQ(f.size(), c.size) << c.height;
        EXPECT_EQ(f.angle(), c.angle) << "the angle reads the orientation";
        EXPECT_TRUE(f.italic());
        EXPECT_FALSE(f.underline());
        EXPECT_TRUE(f.strikeout());
        EXPECT_EQ(f.name(), "宋体");
    }
}

// The 60 bytes of a record and back: every field at its LOGFONT offset, the face cut to 31 bytes.
TEST(FontSpecFields, TheRecordHoldsEveryFieldAtItsPlace) {
    // The record is little-endian. The height is at offset 0, the weight at 16, the character set
    // at 23, and the face at 28, and 28 plus a 32-byte face field makes 60.
    CardFont f;
    f.height = -35;
    f.width = 7;
    f.escapement = 450;
    f.orientation = 900;
    f.weight = 700;
    f.italic = 1;
    f.underline = 1;
    f.strikeOut = 1;
    f.charSet = 134;
    f.outPrecision = 4;
    f.clipPrecision = 2;
    f.quality = 5;
    f.pitchAndFamily = 0x31;
    f.face = "楷体_GB2312";
    const std::string record = fontRecordOf(f);
    ASSERT_EQ(record.size(), 60u);
    EXPECT_EQ(static_cast<unsigned char>(record[0]), 0xDD); // -35 little-endian
    EXPECT_EQ(static_cast<unsigned char>(record[3]), 0xFF);
    EXPECT_EQ(record[16], static_cast<char>(700 & 0xFF));
    EXPECT_EQ(record[23], static_cast<char>(134));
    EXPECT_EQ(record.substr(28, f.face.size()), f.face);
    CardFont back;
    // Parsing the record gives back a font equal field for field to the one written.
    ASSERT_TRUE(cardFontOfRecord(record, &back));
    EXPECT_EQ(back, f);
    // Input shorter than a record is refused.
    EXPECT_FALSE(cardFontOfRecord("short", &back));

    // A 40-byte face is cut to 31 bytes when the record is written, so the parsed face has 31
    // bytes.
    f.face = std::string(40, 'x');
    ASSERT_TRUE(cardFontOfRecord(fontRecordOf(f), &back));
    EXPECT_EQ(back.face, std::string(31, 'x'));
}
