/*
 * Unit tests for the picture sniffing and header checks. detectPictureFormat sorts a buffer into a
 * PictureFormat by its first six bytes, and PictureLimits bounds the width, the height and the
 * pixel count. checkBmpHeader, chooseIconImage and checkGif each take a ByteSpan and return an
 * optional-like result, and the tests compare its fields: the size, the chosen image's offset, the
 * frame delays and where the data was cut. Most cases build a well-formed file with the
 * picture_files helpers, then change a byte or two or cut it short, so each refusal is tied to one
 * false field or one truncation.
 */
#include "pictures/picture_format.h"
#include "pictures/picture_headers.h"

#include "tests/support/picture_files.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace picture_files;

namespace {

// Builds a string from byte values so that nulls and bytes above 0x7F can be written inline; each
// int is narrowed to char, so only values from 0 to 255 keep their meaning.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) {
        s.push_back(static_cast<char>(b));
    }
    return s;
}

// One row of the detection table: a label printed on failure, the leading bytes given to the
// detector, and the format it must report.
struct DetectCase {
    const char* name;
    std::string first;
    PictureFormat expected;
};

TEST(DetectPictureFormat, TellsTheKindByTheFirstSixBytes) {
    // Rows pair a valid header with a near miss that differs in one place, so each check is
    // pinned. The ICO and CUR counts may sit in either byte but must not be zero, and only types 1
    // and 2 pass. The PCX rows tie the version to the depth (8-bit at versions 0 and 5 but not 6,
    // 1-bit at 3 but not 5) and require the run-length flag. std::string(…, 6) keeps the embedded
    // nulls, which a plain literal would end at.
    const DetectCase cases[] = {
        {"empty", "", PictureFormat::None},
        {"five bytes of BMP", "BM\0\0\0", PictureFormat::None},
        {"BMP", std::string("BM\0\0\0\0", 6), PictureFormat::Bmp},
        {"bm lower case", std::string("bm\0\0\0\0", 6), PictureFormat::None},
        {"JPEG", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10}), PictureFormat::Jpeg},
        {"JPEG without its second byte", bytes({0xFF, 0xD9, 0xFF, 0xE0, 0, 0x10}), PictureFormat::None},
        {"ICO one image", bytes({0, 0, 1, 0, 1, 0}), PictureFormat::Ico},
        {"ICO count in high byte", bytes({0, 0, 1, 0, 0, 1}), PictureFormat::Ico},
        {"ICO no image", bytes({0, 0, 1, 0, 0, 0}), PictureFormat::None},
        {"CUR", bytes({0, 0, 2, 0, 3, 0}), PictureFormat::Cur},
        {"CUR no image", bytes({0, 0, 2, 0, 0, 0}), PictureFormat::None},
        {"type 3 directory", bytes({0, 0, 3, 0, 1, 0}), PictureFormat::None},
        {"GIF87a", "GIF87a", PictureFormat::Gif},
        {"GIF89a", "GIF89a", PictureFormat::Gif},
        {"GIF88a", "GIF88a", PictureFormat::None},
        {"PCX 8-bit version 0", bytes({0x0A, 0, 1, 8, 0, 0}), PictureFormat::Pcx},
        {"PCX 8-bit version 5", bytes({0x0A, 5, 1, 8, 0, 0}), PictureFormat::Pcx},
        {"PCX 8-bit version 6", bytes({0x0A, 6, 1, 8, 0, 0}), PictureFormat::None},
        {"PCX 8-bit not run-length", bytes({0x0A, 5, 0, 8, 0, 0}), PictureFormat::None},
        {"PCX 1-bit version 3", bytes({0x0A, 3, 1, 1, 0, 0}), PictureFormat::Pcx},
        {"PCX 1-bit version 5", bytes({0x0A, 5, 1, 1, 0, 0}), PictureFormat::None},
        {"PCX 4-bit", bytes({0x0A, 5, 1, 4, 0, 0}), PictureFormat::None},
        {"PNG", bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A}), PictureFormat::Png},
        {"PNG without its line end", bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0D}), PictureFormat::None},
        {"text", "hello world", PictureFormat::None},
    };
    // EXPECT rather than ASSERT lets every row run, and the streamed name tells which row failed.
    for (const DetectCase& c : cases) {
        EXPECT_EQ(detectPictureFormat(c.first), c.expected) << c.name;
    }
}

TEST(DetectPictureFormat, BmpWinsOverLaterRowsAndOnlySixBytesCount) {
    // Every later byte is free: a BMP followed by a JPEG marker is still a BMP.
    EXPECT_EQ(detectPictureFormat(std::string("BM\xFF\xD8\0\0GIF89a", 12)), PictureFormat::Bmp);
    // A JPEG start, four arbitrary bytes and a thousand filler characters is still a JPEG, so
    // neither length nor content past the sixth byte matters.
    std::string jpegThenJunk = bytes({0xFF, 0xD8, 1, 2, 3, 4});
    jpegThenJunk += std::string(1000, 'x');
    EXPECT_EQ(detectPictureFormat(jpegThenJunk), PictureFormat::Jpeg);
}

// Default limits accept 1×1 up to 10000 on a side, and 8000×6000 (48 million pixels). They refuse
// a zero or negative side, 10001 on one side, and 65535×65535.
TEST(PictureLimits, RefusesEmptyHugeAndTooManyPixels) {
    PictureLimits limits;
    EXPECT_TRUE(limits.allows(1, 1));
    EXPECT_TRUE(limits.allows(10000, 10000));
    EXPECT_TRUE(limits.allows(8000, 6000));
    EXPECT_FALSE(limits.allows(0, 5));
    EXPECT_FALSE(limits.allows(5, -1));
    EXPECT_FALSE(limits.allows(10001, 1));
    EXPECT_FALSE(limits.allows(65535, 65535));
    // With {10000, 1000}, both sides of 100×11 are far under 10000, yet 1100 pixels is refused, so
    // the second value acts as the pixel budget.
    PictureLimits few{10000, 1000};
    EXPECT_FALSE(few.allows(100, 11));
}

// Starts from a whole 5×3 24-bit file and damages one field at a time; the size is returned only
// when the header agrees with the bytes actually present.
TEST(BmpHeader, AcceptsWholeFilesAndRefusesLiesAndTruncation) {
    Image img(5, 3, 0x123456);
    const std::string whole = bmp24(img);
    auto size = checkBmpHeader(ByteSpan(whole));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 5);
    EXPECT_EQ(size->height, 3);

    // Losing only the final byte must refuse, so the check compares the pixel bytes the header
    // implies with what the buffer holds, not just the header itself.
    EXPECT_FALSE(checkBmpHeader(ByteSpan(whole.substr(0, whole.size() - 1)))) << "last row cut short";
    EXPECT_FALSE(checkBmpHeader(ByteSpan(whole.substr(0, 30)))) << "info header cut short";
    EXPECT_FALSE(checkBmpHeader(ByteSpan(bmpHeaderOnly(65535, 65535)))) << "absurd size";
    EXPECT_FALSE(checkBmpHeader(ByteSpan(bmpHeaderOnly(0, 10)))) << "no width";

    // Bytes 10 and 11 are the low half of the little-endian pixel-data offset; 0xFF in both puts
    // the pixels at 65535, far past this small file.
    std::string badOffset = whole;
    badOffset[10] = static_cast<char>(0xFF);
    badOffset[11] = static_cast<char>(0xFF);
    EXPECT_FALSE(checkBmpHeader(ByteSpan(badOffset))) << "pixels said to start beyond the end";

    // A negative height at offset 22 marks rows stored top-down; the result still reports the
    // height as 3, its absolute value.
    std::string topDown = whole;
    const int32_t minus3 = -3;
    std::memcpy(&topDown[22], &minus3, 4);
    auto flipped = checkBmpHeader(ByteSpan(topDown));
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->height, 3);

    // Byte 28 is the low byte of the bit count, and 7 is not an accepted depth.
    std::string bits7 = whole;
    bits7[28] = 7;
    EXPECT_FALSE(checkBmpHeader(ByteSpan(bits7))) << "unknown bit count";
}

// Bare headers built from field values try each depth and compression pair against the same
// layout. Plain 24-bit and 32-bit bit fields pass, bit fields at 24 do not, RLE8 passes only at 8
// bits, RLE4 passes at 4 (top-down too), and compressions 4 and 5 (embedded JPEG, PNG) are
// refused.
TEST(BmpHeader, KnowsWhichCompressionsFitWhichDepths) {
    // A 4 × 2 header; its "pixels" are 64 bytes of anything.
    auto header = [](unsigned bits, unsigned compression, int32_t height) {
        Writer w;
        // File header: signature, file size and reserved fields left zero, and pixel data at 54 =
        // 14 + 40.
        w.text("BM").u32(0).u32(0).u32(54);
        // Info header of 40 bytes: width 4, the height cast so that a negative value is written as
        // its two's-complement bits, one plane, then bits and compression.
        w.u32(40).u32(4).u32(static_cast<uint32_t>(height)).u16(1).u16(bits).u32(compression);
        // Five zero fields bring the info header to its 40 bytes.
        w.u32(0).u32(0).u32(0).u32(0).u32(0);
        // 64 bytes covers a 4×2 image at any of these depths (32 bits needs 4 × 4 × 2 = 32), so
        // the cases turn on the field pair rather than on length.
        w.fill(64, 0);
        return w.bytes;
    };
    const struct {
        const char* name;
        unsigned bits, compression;
        int32_t height;
        bool accepted;
    } cases[] = {
        {"24-bit plain", 24, 0, 2, true},       {"32-bit bit fields", 32, 3, 2, true},
        {"24-bit bit fields", 24, 3, 2, false}, {"RLE8", 8, 1, 2, true},
        {"RLE8 at 4 bits", 4, 1, 2, false},     {"RLE4", 4, 2, 2, true},
        {"RLE8 top-down", 8, 1, -2, true},      {"JPEG inside", 24, 4, 2, false},
        {"PNG inside", 24, 5, 2, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkBmpHeader(ByteSpan(header(c.bits, c.compression, c.height))).has_value(), c.accepted)
            << c.name;
    }
}

// The same file is tried as an icon (type 1) and as a cursor (type 2). The one 16×8 image is found
// at 22, just after the 6-byte directory header and its single 16-byte entry, and it is a DIB, not
// PNG.
TEST(IconHeader, FindsTheImageOfIconsAndCursorsAndChecksItsData) {
    Image img(16, 8, 0xFF0000);
    for (unsigned type : {1u, 2u}) {
        const std::string file = iconFile(img, type);
        auto found = chooseIconImage(ByteSpan(file));
        ASSERT_TRUE(found) << type;
        EXPECT_EQ(found->width, 16);
        EXPECT_EQ(found->height, 8);
        EXPECT_EQ(found->offset, 22u);
        EXPECT_FALSE(found->png);
        // Dropping the last byte shortens the mask after the colour pixels, and the image must
        // then be refused.
        EXPECT_FALSE(chooseIconImage(ByteSpan(file.substr(0, file.size() - 1)))) << "mask cut short";
    }
}

TEST(IconHeader, RefusesDirectoriesThatPointOutsideTheFile) {
    std::string file = iconFile(Image(4, 4), 1);
    std::string farOffset = file;
    // Byte 18 starts the entry's little-endian offset field; 0xF0 there moves the image from 22 to
    // 240, past the end of this 4×4 file.
    farOffset[18] = static_cast<char>(0xF0); // offset high byte
    EXPECT_FALSE(chooseIconImage(ByteSpan(farOffset)));
    std::string hugeLength = file;
    // Byte 17 is the top byte of the length at 14 to 17; 0x7F there makes the entry claim about
    // two gigabytes.
    hugeLength[17] = static_cast<char>(0x7F);
    EXPECT_FALSE(chooseIconImage(ByteSpan(hugeLength)));
    // Ten images claimed, one there: the whole one still counts.
    std::string manyClaimed = file;
    manyClaimed[4] = 10;
    EXPECT_TRUE(chooseIconImage(ByteSpan(manyClaimed)));
    // A DIB claiming 65535 × 65535.
    std::string absurd = file;
    // The DIB starts at 22, so its width is at 26 and its height at 30. The width becomes 65535
    // and the height field 0x1FFFE, which an icon's DIB counts as colour rows plus mask rows, 2 ×
    // 65535.
    absurd[26] = absurd[27] = static_cast<char>(0xFF);
    absurd[30] = static_cast<char>(0xFE);
    absurd[31] = static_cast<char>(0xFF);
    absurd[32] = 1;
    EXPECT_FALSE(chooseIconImage(ByteSpan(absurd)));
}

TEST(IconHeader, PrefersTheLargestImage) {
    // Two directory entries pointing at a 4×4 and an 8×8 image.
    std::string small = iconFile(Image(4, 4), 1), large = iconFile(Image(8, 8), 1);
    // Each helper file has one entry, so its image data starts at 22; cutting there leaves the
    // bare image data.
    std::string smallData = small.substr(22), largeData = large.substr(22);
    Writer w;
    // Directory header: reserved 0, type 1, two entries.
    w.u16(0).u16(1).u16(2);
    // First entry: 4×4, no palette, reserved byte, one plane, 32 bits, then the data length and
    // offset 38 = 6 + 2 × 16, where the data begins after both entries.
    w.u8(4).u8(4).u8(0).u8(0).u16(1).u16(32).u32(static_cast<uint32_t>(smallData.size())).u32(38);
    // The second entry's data starts right after the small image's data.
    w.u8(8)
        .u8(8)
        .u8(0)
        .u8(0)
        .u16(1)
        .u16(32)
        .u32(static_cast<uint32_t>(largeData.size()))
        .u32(static_cast<uint32_t>(38 + smallData.size()));
    w.text(smallData).text(largeData);
    auto found = chooseIconImage(ByteSpan(w.bytes));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->width, 8);
    // The 8×8 image wins though its entry comes second, so the choice goes by size, not by order.
    EXPECT_EQ(found->offset, 38 + smallData.size());
}

TEST(GifHeader, CountsWholeFramesWithTheirDelays) {
    Image a(3, 2, 0xFF0000), b(3, 2, 0x0000FF);
    // Delay 25 is in the file's hundredths of a second and comes back as 250 ms for each frame.
    const std::string two = gifFile({a, b}, {0xFF0000, 0x0000FF}, 25);
    auto gif = checkGif(ByteSpan(two));
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->width, 3);
    EXPECT_EQ(gif->height, 2);
    EXPECT_EQ(gif->frameDelaysMs, (std::vector<int>{250, 250}));

    // A zero delay plays at the usual pace instead of as fast as possible.
    auto fast = checkGif(ByteSpan(gifFile({a, b}, {0xFF0000, 0x0000FF}, 0)));
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->frameDelaysMs, (std::vector<int>{kDefaultGifDelayMs, kDefaultGifDelayMs}));

    // A whole file has no cut sub-block, so the position reads 0 and whole is set.
    EXPECT_EQ(gif->cutSubBlockAt, 0u);
    EXPECT_TRUE(gif->whole);

    // Cut inside the second frame's data: it counts too, and the sub-block cut short is
    // found (its length byte claims more than is left).
    const std::string cutTwo = two.substr(0, two.size() - 4);
    auto cut = checkGif(ByteSpan(cutTwo));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->frameDelaysMs.size(), 2u);
    EXPECT_FALSE(cut->whole);
    ASSERT_GT(cut->cutSubBlockAt, 0u);
    ASSERT_LT(cut->cutSubBlockAt, cutTwo.size());
    // The length byte at the reported position claims more than the bytes left after it, which is
    // what marks the sub-block as cut.
    EXPECT_GT(cut->cutSubBlockAt + 1 + static_cast<unsigned char>(cutTwo[cut->cutSubBlockAt]), cutTwo.size());
    // In the uncut file the same position leads the last data sub-block: the length byte, n data
    // bytes, the 0 terminator and the trailer, so n = size − position − 3.
    EXPECT_EQ(static_cast<unsigned char>(two[cut->cutSubBlockAt]), two.size() - cut->cutSubBlockAt - 3)
        << "the last data sub-block, then the terminator and the trailer";
}

TEST(GifHeader, RefusesAbsurdSizesAndFilesWithoutAFrame) {
    // The same header-only file passes at 20×10 but not at 65535 square or with zero width, so
    // only the size differs between these three.
    EXPECT_FALSE(checkGif(ByteSpan(gifHeaderOnly(65535, 65535))));
    EXPECT_TRUE(checkGif(ByteSpan(gifHeaderOnly(20, 10))));
    EXPECT_FALSE(checkGif(ByteSpan(gifHeaderOnly(0, 10))));
    const std::string one = gifFile({Image(3, 2, 0xFF0000)}, {0xFF0000});
    // 13 bytes is the 6-byte signature plus the 7-byte screen descriptor, with no frame.
    EXPECT_FALSE(checkGif(ByteSpan(one.substr(0, 13)))) << "screen descriptor only";
    // The first 0x2C is the image separator, and its 10-byte descriptor ends just before the
    // frame's code size byte.
    const size_t codeSizeAt = one.find('\x2C') + 10;
    EXPECT_FALSE(checkGif(ByteSpan(one.substr(0, codeSizeAt)))) << "frame cut before its data";
    // The code size byte alone is enough for the frame to count, even with no data sub-blocks.
    EXPECT_TRUE(checkGif(ByteSpan(one.substr(0, codeSizeAt + 1)))) << "frame cut at its data";
    // Signature only, without even a screen descriptor.
    EXPECT_FALSE(checkGif(ByteSpan(std::string("GIF89a"))));
    // Frames with no colour table at all count (a default table shows them), but the file
    // is not whole, as the platform's decoder needs.
    auto noTables = checkGif(ByteSpan(gifWithFramesWithoutColourTables()));
    ASSERT_TRUE(noTables);
    EXPECT_EQ(noTables->frameDelaysMs.size(), 3u);
    EXPECT_FALSE(noTables->whole);
}

} // namespace
