/*
 * Checks that packed device-independent bitmaps are read into OwnedPixels: an info header, then
 * any masks or colour table, then the pixel rows. Inputs are built byte by byte with Writer, or
 * from Image pictures through the support helpers. Each accepted layout is compared pixel by pixel
 * with the picture it should give. Each refused input must fail before any pixel buffer is asked
 * for.
 */
#include "pictures/clipboard_dib.h"

#include "tests/support/png_files.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace picture_files;

namespace {

// Red, green, blue and yellow quadrants; at odd sizes the right and bottom quadrants take the
// extra column or row.
Image quadrants(int w, int h) {
    Image img(w, h);
    img.rect(0, 0, w / 2, h / 2, 0xFF0000).rect(w / 2, 0, w - w / 2, h / 2, 0x00FF00);
    img.rect(0, h / 2, w / 2, h - h / 2, 0x0000FF).rect(w / 2, h / 2, w - w / 2, h - h / 2, 0xFFFF00);
    return img;
}

// A BITMAPINFOHEADER and what follows it.
Writer infoHeader(int32_t width, int32_t height, unsigned bits, uint32_t compression,
                  uint32_t coloursUsed = 0) {
    // Fields in order: size 40, width, height (negative for top-down rows), one plane, bit count
    // and compression. Image size and both resolutions are left 0, then come colours used and
    // important colours 0, 40 bytes in all.
    Writer w;
    w.u32(40).u32(static_cast<uint32_t>(width)).u32(static_cast<uint32_t>(height)).u16(1).u16(bits);
    w.u32(compression).u32(0).u32(0).u32(0).u32(coloursUsed).u32(0);
    return w;
}

// Sizes are asserted before the loop, and the first wrong pixel stops the comparison with its
// coordinates.
void expectPicture(const OwnedPixels& got, const Image& want) {
    ASSERT_EQ(got.width(), want.width);
    ASSERT_EQ(got.height(), want.height);
    for (int y = 0; y < want.height; ++y) {
        for (int x = 0; x < want.width; ++x) {
            ASSERT_EQ(got.at(x, y), want.at(x, y)) << x << "," << y;
        }
    }
}

TEST(PackedDib, ReadsEachDepthAndLayout) {
    const Image q = quadrants(6, 4);
    // 16 bits 5-6-5 through bit fields after the info header: pure colours survive.
    Writer rgb565 = infoHeader(6, -4, 16, 3);
    // Height −4 makes the rows top-down, and compression 3 puts the three masks right after the
    // header. Full red 0xFF becomes 0xFF >> 3 = 31 in the top five bits, giving 0xF800, so pure
    // colours lose nothing.
    rgb565.u32(0xF800).u32(0x07E0).u32(0x001F);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const Rgb c = q.at(x, y);
            rgb565.u16(((red(c) >> 3) << 11) | ((green(c) >> 2) << 5) | (blue(c) >> 3));
        }
    }
    // 16 bits 5-5-5 with no fields, bottom-up; 4 pixels a row (8 bytes).
    Writer rgb555 = infoHeader(4, 1, 16, 0);
    // With compression 0, a 16-bit pixel has five bits per colour, red highest: 0x7C00 is red and
    // 0x7FFF white.
    rgb555.u16(0x7C00).u16(0x03E0).u16(0x001F).u16(0x7FFF);
    Image four(4, 1);
    four.at(0, 0) = 0xFF0000;
    four.at(1, 0) = 0x00FF00;
    four.at(2, 0) = 0x0000FF;
    four.at(3, 0) = 0xFFFFFF;
    // 1 bit: black and white stripes; rows padded to 4 bytes.
    Writer mono = infoHeader(10, 2, 1, 0);
    mono.u32(0x000000).u32(0xFFFFFF);
    // Ten pixels take two bytes, padded by two zero bytes. 0xAA 0x80 begins with a set bit, so the
    // picture's bottom row, stored first, starts white.
    mono.u8(0xAA).u8(0x80).u16(0).u8(0x55).u8(0x40).u16(0); // bottom row first
    Image stripes(10, 2);
    for (int x = 0; x < 10; ++x) {
        stripes.at(x, 1) = x % 2 ? 0 : 0xFFFFFF;
        stripes.at(x, 0) = x % 2 ? 0xFFFFFF : 0;
    }
    // 4 bits with two colours used; index 5 lies past the table and shows black.
    Writer nibbles = infoHeader(3, 1, 4, 0, 2);
    // Pixels are four bits, high nibble first, so bytes 01 50 hold indexes 0, 1 and 5, then
    // padding.
    nibbles.u32(0x0000FF).u32(0x00FF00).u8(0x01).u8(0x50).u16(0);
    Image threeOf(3, 1);
    threeOf.at(0, 0) = 0x0000FF;
    threeOf.at(1, 0) = 0x00FF00;
    threeOf.at(2, 0) = 0;
    // 32 bits without fields and with a hint colour table, which is skipped.
    Writer hinted = infoHeader(2, 1, 32, 0, 1);
    // The single table entry 0x123456 must not show in the output; the two pixels after it are red
    // and blue.
    hinted.u32(0x123456).u32(0x00FF0000).u32(0x000000FF);
    Image two(2, 1);
    two.at(0, 0) = 0xFF0000;
    two.at(1, 0) = 0x0000FF;
    const struct {
        const char* name;
        std::string dib;
        Image expected;
    } cases[] = {
        {"24 bits bottom-up", dibOf(bmp24(q)), q},
        {"8 bits top-down", dibOf(bmp8(q, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00}, true)), q},
        {"V5 32 bits", dibV5(q), q},
        {"V5 with every alpha zero is opaque", dibV5(q, 0), q},
        {"16 bits 5-6-5", rgb565.bytes, q},
        {"16 bits 5-5-5", rgb555.bytes, four},
        {"1 bit", mono.bytes, stripes},
        {"4 bits", nibbles.bytes, threeOf},
        {"32 bits with a hint table", hinted.bytes, two},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedPixels out;
        PictureSize size;
        // {} is a default request, and the size out-parameter must report the picture's width.
        ASSERT_TRUE(readPackedDib(ByteSpan(c.dib), out.allocator(), {}, &size));
        EXPECT_EQ(size.width, c.expected.width);
        expectPicture(out, c.expected);
    }
}

TEST(PackedDib, HalfTransparentPixelsShowTheBackground) {
    const std::string dib = dibV5(Image(2, 2, 0xFF0000), 128);
    OwnedPixels out;
    DibRequest request;
    request.background = 0x0000FF;
    ASSERT_TRUE(readPackedDib(ByteSpan(dib), out.allocator(), request));
    // The V5 pixels have alpha 128 over a blue background. Red is 255 × 128 / 255 = 128 = 0x80,
    // and blue is 255 × 127 / 255 = 127 = 0x7F.
    EXPECT_EQ(out.at(1, 1), 0x80007Fu);
}

TEST(PackedDib, RefusesHeadersThatLieOrLayoutsItDoesNotKnow) {
    const std::string good = dibOf(bmp24(quadrants(6, 4)));
    // Copies the good DIB and overwrites bytes at an info-header offset: 0 size, 4 width, 8
    // height, 12 planes, 14 bits, 16 compression.
    auto patched = [&good](size_t at, uint32_t value, int bytes = 4) {
        std::string s = good;
        std::memcpy(&s[at], &value, static_cast<size_t>(bytes));
        return s;
    };
    const std::string v5 = dibV5(quadrants(6, 4));
    std::string v5NoMasks = v5;
    // Zeroes the twelve bytes at 40, where a V5 header holds its red, green and blue masks.
    std::memset(&v5NoMasks[40], 0, 12);
    Writer wideMasks = infoHeader(2, 1, 16, 3);
    wideMasks.u32(0xFF0000).u32(0x00FF00).u32(0x0000FF).u32(0);
    Writer tooManyColours = infoHeader(2, 1, 8, 0, 300);
    // Colours used is 300, more than an 8-bit index can reach. The table and one padded row follow
    // in full, so only the count is wrong.
    tooManyColours.fill(300 * 4 + 4, 0);
    const struct {
        const char* name;
        std::string dib;
    } cases[] = {
        {"taller than its data", patched(8, 5)},
        {"32 bits over 24-bit data", patched(14, 32, 2)},
        {"V5 data cut short", v5.substr(0, v5.size() - 1)},
        {"rows cut short", good.substr(0, good.size() - 1)},
        {"header cut short", good.substr(0, 30)},
        {"header size larger than the data", patched(0, 124)},
        {"unknown header size", patched(0, 64)},
        {"7 bits", patched(14, 7, 2)},
        {"no planes", patched(12, 0, 2)},
        {"run-length 8", patched(16, 1)},
        {"a PNG inside", patched(16, 5)},
        {"bit fields on 24 bits", patched(16, 3)},
        {"no width", patched(4, 0)},
        {"65535 wide", patched(4, 65535)},
        {"height of -2^31", patched(8, 0x80000000u)},
        {"V5 bit fields of zero", v5NoMasks},
        {"16-bit fields reaching past 16 bits", wideMasks.bytes},
        {"more colours than 8 bits hold", tooManyColours.bytes},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        bool allocated = false;
        // This allocator records any call and returns no buffer. Each case must fail and leave it
        // uncalled, so every refusal comes while the header and sizes are checked.
        const PixelAllocator never = [&allocated](int, int) {
            allocated = true;
            return nullptr;
        };
        EXPECT_FALSE(readPackedDib(ByteSpan(c.dib), never)) << c.name;
        EXPECT_FALSE(allocated) << c.name;
    }
}

} // namespace
