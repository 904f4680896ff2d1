/*
 * Tests decodeJpeg and jpegScaleEighths on files built in memory by jpegFile from block-coloured
 * pictures. Each test decodes into an OwnedPixels through its allocator, then checks the
 * JpegResult fields (components, full and decoded size, scaleEighths) and samples pixels with
 * closeTo, because JPEG is lossy and colours move a little. Damaged files are made by patching
 * marker fields of a good file or cutting it short, which shows what fails and what still yields
 * pixels. Allocators that only record being called show that the limits refuse a file before any
 * pixel memory is requested.
 */
#include "pictures/decoders/jpeg_decoder.h"

#include "tests/support/jpeg_files.h"

#include <gtest/gtest.h>

using namespace picture_files;

namespace {

::testing::AssertionResult looksLike(const OwnedPixels& got, const Image& want, int cell) {
    // The size must match exactly. Pixels are then checked at one point per cell, the cell's
    // centre: with cell 16 on 48 × 32 that is x = 8, 24, 40 and y = 8, 24, six points in all, each
    // well inside a block.
    if (got.width() != want.width || got.height() != want.height) {
        return ::testing::AssertionFailure() << "size " << got.width() << "x" << got.height();
    }
    for (int y = cell / 2; y < want.height; y += cell) {
        for (int x = cell / 2; x < want.width; x += cell) {
            if (!closeTo(got.at(x, y), want.at(x, y))) {
                // Stops at the first mismatch and reports its coordinates with both values in hex,
                // so a failing case names one pixel.
                return ::testing::AssertionFailure() << "at " << x << "," << y << std::hex << " got "
                                                     << got.at(x, y) << " want " << want.at(x, y);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(JpegDecoder, DecodesEveryColourModel) {
    const Image img = blocks(48, 32, 16);
    Image grey(48, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 48; ++x) {
            // The grey file is expected to decode to each pixel's red value repeated in all three
            // channels.
            const unsigned v = red(img.at(x, y));
            grey.at(x, y) = (v << 16) | (v << 8) | v;
        }
    }
    const struct {
        const char* name;
        JpegKind kind;
        bool progressive;
        // A reference that binds to img or grey, both of which outlive the array.
        const Image& expected;
        int components;
    } cases[] = {
        {"RGB", JpegKind::Colour, false, img, 3},
        {"RGB progressive", JpegKind::Colour, true, img, 3},
        {"greyscale", JpegKind::Grey, false, grey, 1},
        {"Adobe inverted CMYK", JpegKind::AdobeCmyk, false, img, 4},
        {"plain CMYK", JpegKind::PlainCmyk, false, img, 4},
        {"Adobe YCCK", JpegKind::AdobeYcck, false, img, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = jpegFile(img, c.kind, c.progressive);
        OwnedPixels px;
        JpegResult result;
        // The third argument is a default-built JpegRequest. Passing &result is what makes the
        // component count and the sizes available.
        ASSERT_TRUE(decodeJpeg(ByteSpan(file), px.allocator(), {}, &result));
        EXPECT_EQ(result.components, c.components);
        EXPECT_EQ(result.full.width, 48);
        EXPECT_EQ(result.decoded.height, 32);
        EXPECT_TRUE(looksLike(px, c.expected, 16));
    }
}

TEST(JpegDecoder, FailsOnlyOnFatalErrors) {
    const std::string good = jpegFile(blocks(64, 64, 16));
    std::string badHuffman = good;
    // Wreck the first Huffman table's counts (after the DHT marker and its length).
    const size_t dht = badHuffman.find("\xFF\xC4");
    ASSERT_NE(dht, std::string::npos);
    for (size_t i = dht + 5; i < dht + 21; ++i) {
        badHuffman[i] = static_cast<char>(0xFF);
    }
    std::string noFrame = good;
    const size_t sof = noFrame.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    noFrame[sof + 1] = static_cast<char>(0xCF); // an unknown frame type (arithmetic, lossless)
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"SOI only", "\xFF\xD8"},
        {"header only", good.substr(0, good.find("\xFF\xDA"))},
        {"cut inside the frame header", good.substr(0, sof + 6)},
        {"garbage after SOI", std::string("\xFF\xD8", 2) + std::string(500, '\x5A')},
        {"bad Huffman table", badHuffman},
        {"unknown frame type", noFrame},
    };
    // No result pointer is passed, because only the false return is checked.
    for (const auto& c : cases) {
        OwnedPixels px;
        EXPECT_FALSE(decodeJpeg(ByteSpan(c.file), px.allocator())) << c.name;
    }
}

TEST(JpegDecoder, AFileThatEndsEarlyGivesWhatWasDecoded) {
    const Image img = blocks(64, 64, 16);
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const std::string good = jpegFile(img, JpegKind::Colour, progressive);
        OwnedPixels whole;
        ASSERT_TRUE(decodeJpeg(ByteSpan(good), whole.allocator()));

        // Everything but the end marker: the whole picture, pixel for pixel.
        const std::string noEnd = good.substr(0, good.size() - 2);
        OwnedPixels px;
        // good ends with the two-byte end marker FF D9, so noEnd is good without it.
        ASSERT_TRUE(decodeJpeg(ByteSpan(noEnd), px.allocator()));
        ASSERT_EQ(px.width(), 64);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                ASSERT_EQ(px.at(x, y), whole.at(x, y)) << x << "," << y;
            }
        }
    }
    // Cut in the middle of a baseline file's data: the rows that arrived, then grey.
    const std::string good = jpegFile(img);
    const size_t sos = good.find("\xFF\xDA");
    // Keeps the headers and the first half of the bytes from SOS on, so only the early part of the
    // scan data arrives.
    const std::string half = good.substr(0, sos + (good.size() - sos) / 2);
    OwnedPixels px;
    JpegResult result;
    ASSERT_TRUE(decodeJpeg(ByteSpan(half), px.allocator(), {}, &result));
    // The decoded size stays the frame's 64 × 64 even though the data stops partway.
    EXPECT_EQ(result.decoded.width, 64);
    EXPECT_EQ(result.decoded.height, 64);
    // Pixel (8, 8) lies in the first block row, which arrived. Pixel (56, 56) lies in the last
    // block row, which did not, and is expected to be mid grey.
    EXPECT_TRUE(closeTo(px.at(8, 8), blockColour(0, 0)));
    EXPECT_TRUE(closeTo(px.at(56, 56), 0x808080, 8)) << std::hex << px.at(56, 56);
}

TEST(JpegDecoder, GivesUpOnMoreScansThanAllowed) {
    // libjpeg's simple progression writes ten scans for a colour picture.
    const std::string file = jpegFile(blocks(32, 32, 8), JpegKind::Colour, true);
    OwnedPixels px;
    JpegRequest request;
    // The default request accepts this ten-scan file. The limit is inclusive: 9 refuses it and 10
    // accepts it.
    EXPECT_TRUE(decodeJpeg(ByteSpan(file), px.allocator(), request));
    request.maxScans = 9;
    EXPECT_FALSE(decodeJpeg(ByteSpan(file), px.allocator(), request));
    request.maxScans = 10;
    EXPECT_TRUE(decodeJpeg(ByteSpan(file), px.allocator(), request));
}

// A file whose frame header claims `width` × `height` (its data is a 16 × 16 picture's).
std::string claimingSize(int width, int height) {
    std::string file = jpegFile(blocks(16, 16, 8));
    const size_t sof = file.find("\xFF\xC0");
    // SOF0: marker, length (2), precision (1), height (2), width (2).
    file[sof + 5] = static_cast<char>(height >> 8);
    file[sof + 6] = static_cast<char>(height & 0xFF);
    file[sof + 7] = static_cast<char>(width >> 8);
    file[sof + 8] = static_cast<char>(width & 0xFF);
    return file;
}

TEST(JpegDecoder, TheSizeLimitsHoldForTheDecodedSize) {
    // A 16000 × 12000 photo shown in a 305 × 400 box is decoded at 1/8.
    JpegRequest request;
    // These are twice the 305 × 400 box. At 1/8, 16000 × 12000 becomes 2000 × 1500, which already
    // meets 610 × 800, so no larger scale is chosen.
    request.minWidth = 610;
    request.minHeight = 800;
    OwnedPixels px;
    JpegResult result;
    ASSERT_TRUE(decodeJpeg(ByteSpan(claimingSize(16000, 12000)), px.allocator(), request, &result));
    EXPECT_EQ(result.full.width, 16000);
    EXPECT_EQ(result.decoded.width, 2000);
    EXPECT_EQ(result.decoded.height, 1500);
    EXPECT_EQ(px.width(), 2000);

    // Asked for full size, a picture past the limits is decoded as large as they allow.
    JpegRequest full;
    // At 2/8, 4000 × 3000 becomes 1000 × 750, within both numbers. At 3/8 it would be 1500 × 1125,
    // beyond both.
    full.limits = {1000, 1000000};
    ASSERT_TRUE(decodeJpeg(ByteSpan(claimingSize(4000, 3000)), px.allocator(), full, &result));
    EXPECT_EQ(result.scaleEighths, 2);
    EXPECT_EQ(result.decoded.width, 1000);
    EXPECT_EQ(result.decoded.height, 750);

    // Too large even at 1/8: refused before any pixel memory is asked for.
    bool allocated = false;
    PixelAllocator spy = [&](int, int) -> unsigned char* {
        allocated = true;
        return nullptr;
    };
    // Even at 1/8, 60000 × 60000 is 7500 × 7500, past both limits, so the header alone refuses it.
    // The result is still filled with the full size.
    EXPECT_FALSE(decodeJpeg(ByteSpan(claimingSize(60000, 60000)), spy, full, &result));
    EXPECT_FALSE(allocated);
    EXPECT_EQ(result.full.width, 60000);
}

TEST(JpegDecoder, AProgressiveFileIsBoundByTheMemoryLimit) {
    // Its coefficients alone take 256 × 256 × 3 × 2 = 393,216 bytes.
    const std::string file = jpegFile(blocks(256, 256, 32), JpegKind::Colour, true);
    bool allocated = false;
    PixelAllocator spy = [&](int, int) -> unsigned char* {
        allocated = true;
        return nullptr;
    };
    JpegRequest request;
    // 300,000 is below the 393,216 bytes of coefficients, so the file is refused without calling
    // the allocator. 2,000,000 is enough.
    request.maxMemory = 300000;
    EXPECT_FALSE(decodeJpeg(ByteSpan(file), spy, request));
    EXPECT_FALSE(allocated);
    request.maxMemory = 2000000;
    OwnedPixels px;
    EXPECT_TRUE(decodeJpeg(ByteSpan(file), px.allocator(), request));
    // A baseline file of the same size needs no whole-picture buffer.
    request.maxMemory = 300000;
    // The same 300,000 bytes suffice for a baseline file, which is decoded without keeping every
    // coefficient.
    EXPECT_TRUE(decodeJpeg(ByteSpan(jpegFile(blocks(256, 256, 32))), px.allocator(), request));
}

TEST(JpegDecoder, ScalesDownOnlyAsFarAsAsked) {
    const Image img = blocks(640, 480, 32);
    const std::string file = jpegFile(img);
    struct Case {
        int minWidth, minHeight;
        int width, height;
    } cases[] = {
        {0, 0, 640, 480},                             // full size
        {80, 60, 80, 60},                             // 1/8
        {81, 60, 160, 120},                           // 1/8 is one pixel short
        {300, 100, 320, 240},                         // 4/8
        {640, 480, 640, 480}, {2000, 2000, 640, 480}, // never enlarged
    };
    // The chosen scale is the smallest eighth that meets both minimums. 81 wide misses at 1/8
    // (80), so 2/8 gives 160 × 120. 300 wide misses at 3/8 (240), so 4/8 gives 320 × 240.
    for (const Case& c : cases) {
        OwnedPixels px;
        JpegRequest request;
        request.minWidth = c.minWidth;
        request.minHeight = c.minHeight;
        JpegResult result;
        ASSERT_TRUE(decodeJpeg(ByteSpan(file), px.allocator(), request, &result));
        EXPECT_EQ(result.decoded.width, c.width) << c.minWidth;
        EXPECT_EQ(result.decoded.height, c.height) << c.minWidth;
        EXPECT_EQ(px.width(), c.width);
        // The scaled picture is the same picture: block centres keep their colours.
        const int cell = 32 * c.width / 640;
        EXPECT_TRUE(closeTo(px.at(cell / 2, cell / 2), blockColour(0, 0)));
        EXPECT_TRUE(closeTo(px.at(c.width - cell / 2, c.height - cell / 2), blockColour(19, 14)));
    }
}

TEST(JpegDecoder, ScaleChoiceRoundsSidesUp) {
    // At 1/8, 8000 × 6000 is 1000 × 750, and 750 < 800, so 2/8 (2000 × 1500) is the first that
    // fits.
    EXPECT_EQ(jpegScaleEighths(8000, 6000, 610, 800), 2); // 1/8 gives 750 high
    EXPECT_EQ(jpegScaleEighths(8000, 6000, 0, 0), 8);
    // 9 × 1/8 = 1.125 rounds up to 2, which meets 2 × 2, so one eighth suffices.
    EXPECT_EQ(jpegScaleEighths(9, 9, 2, 2), 1); // 9/8 rounds up to 2
    // Only the full size meets a minimum equal to the picture itself.
    EXPECT_EQ(jpegScaleEighths(610, 800, 610, 800), 8);
}

} // namespace
