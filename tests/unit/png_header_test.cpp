/*
 * Tests checkPng, which accepts a file only when its signature and chunk chain run whole from IHDR
 * through IDAT to IEND, and returns the size from IHDR. It refuses cut files, out-of-order chunks,
 * lengths past the data and bad or oversized headers.
 */
#include "pictures/png_header.h"

#include "tests/support/png_files.h"

#include <gtest/gtest.h>

using namespace picture_files;

namespace {

TEST(PngHeader, AcceptsWholeFilesAndRefusesCutOrLyingChunks) {
    const std::string whole = pngFile(Image(7, 5, 0x123456));
    auto size = checkPng(ByteSpan(whole));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 7);
    EXPECT_EQ(size->height, 5);

    // The signature is 8 bytes and the IHDR chunk 25: 4 length bytes, 4 type bytes, 13 data bytes
    // and a 4-byte CRC.
    const std::string signature = whole.substr(0, 8), ihdr = whole.substr(8, 25);
    const std::string idat = pngChunk("IDAT", "x"), iend = pngChunk("IEND", "");
    std::string lyingLength = whole;
    // Offset 8 + 25 + 3 is the last byte of the big-endian length of the chunk right after IHDR.
    lyingLength[8 + 25 + 3] = '\x7F'; // IDAT says 127 bytes more than there are
    const struct {
        const char* name;
        std::string file;
    } refused[] = {
        {"cut before IEND", whole.substr(0, whole.size() - 12)},
        {"cut inside IEND", whole.substr(0, whole.size() - 1)},
        {"cut in half", whole.substr(0, whole.size() / 2)},
        {"signature alone", signature},
        {"IDAT before IHDR", signature + idat + ihdr + iend},
        {"no IDAT", signature + ihdr + iend},
        {"chunk length past the end", lyingLength},
        {"chunk length over 2^31", signature + ihdr + std::string("\xFF\xFF\xFF\xFFIDAT", 8) + iend},
        {"huge size", signature +
                          pngChunk("IHDR", bigEndian32(65535) + bigEndian32(65535) + std::string(5, '\0')) +
                          idat + iend},
        {"no width",
         signature + pngChunk("IHDR", bigEndian32(0) + bigEndian32(5) + std::string(5, '\0')) + idat + iend},
        {"IHDR of the wrong length", signature + pngChunk("IHDR", std::string(12, '\1')) + idat + iend},
        {"not a PNG", "GIF89a" + whole.substr(6)},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(checkPng(ByteSpan(c.file))) << c.name;
    }
    // Extra chunks, repeated IDAT chunks and bytes after IEND do not make a file refused.
    EXPECT_TRUE(checkPng(ByteSpan(signature + ihdr + pngChunk("tEXt", "a\0b") + idat + idat + iend)));
    EXPECT_TRUE(checkPng(ByteSpan(whole + "trailing bytes after IEND")));
}

} // namespace
