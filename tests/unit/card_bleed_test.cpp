// A card's bleed for the print sheets: its edge pixels mirrored outward.
#include "batch/sheets/card_bleed.h"
#include "pictures/decoders/jpeg_decoder.h"
#include "tests/support/picture_files.h"

#include <gtest/gtest.h>

namespace {

// A 3 × 2 card whose pixels are numbered 1..6 row by row.
CardPixels numbered() {
    CardPixels p;
    p.width = 3;
    p.height = 2;
    p.argb = {1, 2, 3, 4, 5, 6};
    return p;
}

std::vector<uint32_t> rows(const CardPixels& p) {
    return p.argb;
}

} // namespace

TEST(CardBleed, MirrorsTheEdgePixelsOutward) {
    const CardPixels one = withBleed(numbered(), 1);
    EXPECT_EQ(one.width, 5);
    EXPECT_EQ(one.height, 4);
    EXPECT_EQ(rows(one), (std::vector<uint32_t>{1, 1, 2, 3, 3, //
                                                1, 1, 2, 3, 3, //
                                                4, 4, 5, 6, 6, //
                                                4, 4, 5, 6, 6}));
    // Wider than the card itself: the reflection goes on back and forth.
    const CardPixels four = withBleed(numbered(), 4);
    EXPECT_EQ(four.width, 11);
    EXPECT_EQ(four.height, 10);
    // Row 5 is the card's second row (values 4 5 6).
    const std::vector<uint32_t> middleRow(four.argb.begin() + 5 * 11, four.argb.begin() + 6 * 11);
    EXPECT_EQ(middleRow, (std::vector<uint32_t>{6, 6, 5, 4, 4, 5, 6, 6, 5, 4, 4}));
    EXPECT_EQ(four.at(4, 1), 4u); // row -3 reflects to row 1
    EXPECT_EQ(four.at(4, 0), 1u); // row -4, to row 0
    EXPECT_EQ(rows(withBleed(numbered(), 0)), rows(numbered()));
    EXPECT_TRUE(withBleed(CardPixels{}, 3).argb.empty());
    EXPECT_TRUE(withBleed(numbered(), -1).argb.empty());
}

TEST(CardBleed, TakesTheWholePixelsWithinTheBleed) {
    struct Case {
        double mm;
        int dpi, pixels;
    } cases[] = {
        {0, 300, 0}, {3, 300, 35}, {3, 600, 70}, {1, 300, 11}, {25.4, 300, 300}, {-1, 300, 0}, {3, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bleedPixels(c.mm, c.dpi), c.pixels) << c.mm << " mm at " << c.dpi;
    }
}

TEST(CardBleed, TheSheetsJpegIsTheCardWithItsBleedOverWhite) {
    CardPixels card;
    card.width = kPrintCard.width;
    card.height = kPrintCard.height;
    card.argb.assign(static_cast<size_t>(card.width) * static_cast<size_t>(card.height), 0xFF2040C0);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            card.argb[static_cast<size_t>(y) * static_cast<size_t>(card.width) + static_cast<size_t>(x)] = 0;
        }
    }
    const std::string jpeg = sheetCardJpeg(card, 3);
    OwnedPixels decoded;
    ASSERT_TRUE(decodeJpeg(ByteSpan(jpeg), decoded.allocator()));
    EXPECT_EQ(decoded.width(), 741 + 70);
    EXPECT_EQ(decoded.height(), 1039 + 70);
    auto near = [](uint32_t got, uint32_t want) { return picture_files::nearColour(got, want, 6); };
    EXPECT_TRUE(near(decoded.at(5, 5), 0xFFFFFF)) << std::hex << decoded.at(5, 5); // transparent: white
    EXPECT_TRUE(near(decoded.at(805, 1100), 0x2040C0)) << std::hex << decoded.at(805, 1100); // bleed corner
    EXPECT_TRUE(sheetCardJpeg(numbered(), 0).empty()); // not a card's size
}
