// The plain parts of the card's print-quality images: scaling the card's geometry, the
// export file names, the JPEG and BMP files, flattening and resampling.
#include "pictures/decoders/jpeg_decoder.h"
#include "card/encode/card_encoders.h"
#include "card/model/card_model.h"
#include "card/encode/export_format.h"
#include "card/render/resample.h"
#include "tests/support/picture_files.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct RectCase {
    CardRect from;
    CardSize to;
    CardRect want;
};

// Each rectangle is scaled by its left, top, right and bottom edges, so width and height are
// differences of rounded edges rather than rounded sizes. For the portrait box on kPrintCard: x is
// 14 × 741 / 336 = 30.9 → 31, and the right edge is 319 × 741 / 336 = 703.5 → 704, so width = 704
// − 31 = 673. The bottom edge is 459 × 1039 / 487 = 979.3 → 979, so height = 979 − 126 = 853. The
// full 336 × 487 rect becomes 741 × 1039, and kScreenCard returns the rect as given.
TEST(CardGeometry, RectanglesMapEdgeByEdgeToTheLargerCard) {
    const RectCase cases[] = {
        {{0, 0, 336, 487}, kPrintCard, {0, 0, 741, 1039}},
        {{0, 0, 336, 487}, kPrint2xCard, {0, 0, 1482, 2078}},
        {{14, 59, 305, 400}, kPrintCard, {31, 126, 673, 853}},     // the portrait box
        {{14, 59, 305, 400}, kPrint2xCard, {62, 252, 1345, 1707}}, // 1958.5 rounds away
        {{75, 364, 244, 61}, kScreenCard, {75, 364, 244, 61}},
        {{-5, -3, 10, 6}, kPrintCard, {-11, -6, 22, 12}},
    };
    // All four values are compared separately, so a failure names the one that is off.
    for (const RectCase& c : cases) {
        const CardRect got = scaleCardRect(c.from, c.to);
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
    }
    // Glyph heights keep their sign (a LOGFONT's negative character height).
    EXPECT_EQ(scaleVertical(-14, kPrintCard), -30);
    // Vertical values take the height ratio: 35 × 2078 / 487 = 149.3 → 149, and −14 × 1039 / 487 =
    // −29.9 → −30, so a negative height rounds to its nearest integer just as a positive one does.
    EXPECT_EQ(scaleVertical(35, kPrint2xCard), 149);
    // Horizontal values take the width ratio instead: 1 × 741 / 336 = 2.2 → 2.
    EXPECT_EQ(scaleHorizontal(1, kPrintCard), 2);
}

TEST(CardPixelsTest, FlatteningAndUnpremultiplying) {
    CardPixels p;
    p.width = 3;
    p.height = 1;
    p.argb = {0x00000000, 0xFF102030, 0x80400000}; // clear, opaque, half-covered dark red
    // Pixels are premultiplied ARGB. Flattening adds background × (255 − alpha) / 255 to each
    // colour and writes blue, green, red, so the half-covered pixel gives blue 255 × 127 / 255 =
    // 127 and red 0x40 + 127. Unpremultiplying divides by alpha instead, so red is 0x40 × 255 /
    // 128 = 127.5 → 128, and the clear pixel gives all zeros.
    EXPECT_EQ(flattenToBgr(p, 0xFFFFFF),
              (std::vector<unsigned char>{255, 255, 255, 0x30, 0x20, 0x10, 127, 127, 0x40 + 127}));
    EXPECT_EQ(unpremultiplyToRgba(p),
              (std::vector<unsigned char>{0, 0, 0, 0, 0x10, 0x20, 0x30, 255, 128, 0, 0, 128}));
}

// The extension test ignores case, and for JPEG it takes both .jpg and .jpeg. Another format's
// extension counts as part of the name, so .png under JPEG becomes .png.jpg. A name that is only
// an extension still gets one more.
TEST(ExportFileName, TheChosenFormatsExtensionIsAddedWhenMissing) {
    struct Case {
        const char* name;
        ExportFormat format;
        const char* want;
    } cases[] = {
        {"C:\\cards\\lantern", ExportFormat::Png, "C:\\cards\\lantern.png"},
        {"C:\\cards\\lantern.PNG", ExportFormat::Png, "C:\\cards\\lantern.PNG"},
        {"C:\\cards\\lantern.png", ExportFormat::Jpeg, "C:\\cards\\lantern.png.jpg"},
        {"C:\\cards\\lantern.jpeg", ExportFormat::Jpeg, "C:\\cards\\lantern.jpeg"},
        {"C:\\cards\\lantern.Jpg", ExportFormat::Jpeg, "C:\\cards\\lantern.Jpg"},
        {"C:\\cards\\lantern.jpg", ExportFormat::Bmp, "C:\\cards\\lantern.jpg.bmp"},
        {"C:\\cards\\.bmp", ExportFormat::Bmp, "C:\\cards\\.bmp.bmp"},
        {"岑晓", ExportFormat::Bmp, "岑晓.bmp"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exportFileName(c.name, c.format), c.want) << c.name;
    }
    // Filter indexes 1 to 3 pick the three formats; any other index, 0 or 9 here, falls back to
    // PNG.
    EXPECT_EQ(exportFormatOfFilter(1), ExportFormat::Png);
    EXPECT_EQ(exportFormatOfFilter(2), ExportFormat::Jpeg);
    EXPECT_EQ(exportFormatOfFilter(3), ExportFormat::Bmp);
    EXPECT_EQ(exportFormatOfFilter(0), ExportFormat::Png);
    EXPECT_EQ(exportFormatOfFilter(9), ExportFormat::Png);
}

// A picture with a transparent left half and opaque colour bands on the right.
CardPixels halfTransparent(int width, int height) {
    CardPixels p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Columns below width / 2 are clear (for 741, columns 0 to 369); the opaque part is
            // 0xC02010 above height / 2 and 0x2080F0 from there down.
            p.argb.push_back(x < width / 2 ? 0u : (y < height / 2 ? 0xFFC02010u : 0xFF2080F0u));
        }
    }
    return p;
}

// Reads four bytes at an offset as a little-endian number, folding from the highest byte down:
// bytes E5 02 00 00 give 741.
uint32_t le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = v << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    }
    return v;
}

TEST(CardEncoders, BmpIs24BitBottomRowFirstOverWhite) {
    const CardPixels p = halfTransparent(741, 1039);
    const std::string file = encodeCardBmp(p);
    // The 54 bytes are a 14-byte file header and a 40-byte info header.
    ASSERT_EQ(file.size(), 54u + 2224u * 1039u); // rows of 741 × 3 bytes padded to 2224
    EXPECT_EQ(file.substr(0, 2), "BM");
    // Offsets 18, 22 and 28 are the info header's width, height and bit count; a positive height
    // means rows are stored bottom-up.
    EXPECT_EQ(le32(file, 18), 741u);
    EXPECT_EQ(le32(file, 22), 1039u);
    EXPECT_EQ(static_cast<uint8_t>(file[28]), 24);
    // The first stored row is the picture's last (y = 1038), and its first row is stored last.
    // Pixels are written blue, green, red, so 0x2080F0 appears as F0 80 20.
    const size_t bottomRow = 54, topRow = 54 + 2224u * 1038u;
    EXPECT_EQ(file.substr(bottomRow, 3), "\xFF\xFF\xFF");           // transparent: white
    EXPECT_EQ(file.substr(bottomRow + 3 * 700, 3), "\xF0\x80\x20"); // the bottom band
    EXPECT_EQ(file.substr(topRow + 3 * 700, 3), "\x10\x20\xC0");    // the top band
    // A picture with no pixels gives no file at all, not a header alone.
    EXPECT_TRUE(encodeCardBmp(CardPixels{}).empty());
}

#if TARVOK_HAVE_LIBJPEG
TEST(CardEncoders, JpegIsQuality95WithoutChromaSubsampling) {
    const CardPixels p = halfTransparent(741, 1039);
    const std::string file = encodeCardJpeg(p);
    ASSERT_GT(file.size(), 100u);
    // The frame header: three components, each sampled 1 × 1.
    const size_t sof = file.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // In the SOF0 segment, after the marker, length, precision, height and width, byte 9 is the
    // component count. Each component then takes three bytes, id first, so its sampling byte is at
    // 11 + 3c; 0x11 means one by one.
    EXPECT_EQ(static_cast<uint8_t>(file[sof + 9]), 3);
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(static_cast<uint8_t>(file[sof + 11 + 3 * c]), 0x11) << c;
    }
    // Quality 95 scales the standard luminance table by a tenth: its first entry 16 becomes 2.
    const size_t dqt = file.find("\xFF\xDB");
    ASSERT_NE(dqt, std::string::npos);
    // The first table entry follows the marker, the two-byte length and the precision/table-id
    // byte.
    EXPECT_EQ(static_cast<uint8_t>(file[dqt + 5]), 2);

    OwnedPixels back;
    ASSERT_TRUE(decodeJpeg(ByteSpan{reinterpret_cast<const unsigned char*>(file.data()), file.size()},
                           back.allocator()));
    ASSERT_EQ(back.width(), 741);
    ASSERT_EQ(back.height(), 1039);
    // Colours are compared within a tolerance of 4. (100, 100) lies in the clear left half, so it
    // must come back white.
    auto near = [](uint32_t got, uint32_t want) { return picture_files::nearColour(got, want, 4); };
    EXPECT_TRUE(near(back.at(100, 100), 0xFFFFFF));
    EXPECT_TRUE(near(back.at(600, 100), 0xC02010));
    EXPECT_TRUE(near(back.at(600, 900), 0x2080F0));
    EXPECT_TRUE(encodeCardJpeg(CardPixels{}).empty());
}
#endif

// The source is 8 × 8 ARGB in 32-byte rows of 4-byte pixels. Enlarging it to 37 × 23 makes the
// filter overshoot at the white/clear edge. Each output channel is checked to stay at or below its
// alpha, as premultiplied colour requires.
TEST(Resample, PremultipliedColourNeverExceedsItsAlpha) {
    // A hard edge between white and clear, enlarged: the filter overshoots there.
    std::vector<uint32_t> source;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            source.push_back(x < 4 ? 0xFFFFFFFFu : 0u);
        }
    }
    const PixelView view{reinterpret_cast<const unsigned char*>(source.data()), 8, 8, 32, 4};
    const CardPixels out = resampleTo(view, 37, 23);
    ASSERT_EQ(out.argb.size(), 37u * 23u);
    for (uint32_t p : out.argb) {
        const uint32_t a = p >> 24;
        EXPECT_LE((p >> 16) & 0xFF, a);
        EXPECT_LE((p >> 8) & 0xFF, a);
        EXPECT_LE(p & 0xFF, a);
    }
    // Away from the edge the corners come out exact: opaque white at (0, 0) and fully clear at
    // (36, 22).
    EXPECT_EQ(out.at(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(out.at(36, 22), 0u);
}

TEST(Resample, ARegionOfTheSourceFillsTheOutput) {
    // Blue-green-red rows: the left half red, the right half blue; rows padded to 4 bytes.
    const int w = 10, h = 4;
    // 32 bytes a row leaves room past the 30 that ten 3-byte pixels need, so the resampler must
    // step by the stride rather than by width × 3.
    const size_t stride = 32;
    std::vector<unsigned char> bgr(stride * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = bgr.data() + stride * static_cast<size_t>(y) + 3 * static_cast<size_t>(x);
            // Byte 2 of a blue-green-red pixel is red, and byte 0 is blue.
            p[x < 5 ? 2 : 0] = 255;
        }
    }
    const PixelView view{bgr.data(), w, h, stride, 3};
    PictureRegion leftPart;
    // A region ending at 0.3 of the width covers only the first three of ten columns, all red. So
    // every output pixel is red, and 3-byte input comes out with alpha 0xFF.
    leftPart.right = 0.3;
    const CardPixels left = resampleTo(view, 20, 8, leftPart);
    ASSERT_FALSE(left.argb.empty());
    for (uint32_t p : left.argb) {
        EXPECT_EQ(p, 0xFFFF0000u);
    }
    const CardPixels whole = resampleTo(view, 20, 8);
    EXPECT_EQ(whole.at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(whole.at(19, 7), 0xFF0000FFu);
    // A region of zero width, like a zero output width, gives no pixels.
    PictureRegion empty;
    empty.right = 0;
    EXPECT_TRUE(resampleTo(view, 20, 8, empty).argb.empty());
    EXPECT_TRUE(resampleTo(view, 0, 8).argb.empty());
}

} // namespace
