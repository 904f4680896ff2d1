#include "pictures/exif_orientation.h"
#include "pictures/upright_jpeg.h"

#include "tests/support/jpeg_files.h"
#include "tests/support/png_files.h"

#include <gtest/gtest.h>

using namespace picture_files;

namespace {

TEST(JpegOrientation, ReadsTheTagAndTakesAnythingDoubtfulAsUpright) {
    const std::string jfif = jpegSegment(0xE0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
    std::string lyingDirectory = exifTiff(6);
    lyingDirectory[4] = '\xF0'; // first directory far past the end
    std::string lyingCount = exifTiff(6);
    lyingCount[8] = '\xFF'; // 255 entries where two are
    lyingCount[9] = '\0';
    std::string selfPointing = exifTiff(6);
    selfPointing[4] = '\0'; // the directory at the TIFF header itself: read as junk, not followed
    std::string longType = exifTiff(6);
    longType[8 + 2 + 12 + 2] = 4;
    std::string twoValues = exifTiff(6);
    twoValues[8 + 2 + 12 + 4] = 2;
    std::string wrongMagic = exifTiff(6);
    wrongMagic[2] = 43;
    const std::string exif6 = exifSegment(exifTiff(6));
    const struct {
        const char* name;
        std::string file;
        int expected;
    } cases[] = {
        {"little-endian 6", jpegWith(exif6), 6},
        {"big-endian 8", jpegWith(exifSegment(exifTiff(8, true))), 8},
        {"after a JFIF segment and fill bytes", jpegWith(jfif + "\xFF\xFF" + exif6), 6},
        {"each value 1", jpegWith(exifSegment(exifTiff(1))), 1},
        {"value 3", jpegWith(exifSegment(exifTiff(3))), 3},
        {"value 0", jpegWith(exifSegment(exifTiff(0))), 1},
        {"value 9", jpegWith(exifSegment(exifTiff(9))), 1},
        {"no Exif block", jpegWith(jfif + jpegSegment(0xDA, "scan")), 1},
        {"Exif after the scan is not read", jpegWith(jpegSegment(0xDA, "scan") + exif6), 1},
        {"not a JPEG", exif6, 1},
        {"empty", "", 1},
        {"APP1 of another kind", jpegWith(jpegSegment(0xE1, "http://ns.adobe.com/xap/1.0/\0" + exifTiff(6))),
         1},
        {"segment cut short", jpegWith(exif6.substr(0, exif6.size() - 3)), 1},
        {"segment length past the end", jpegWith(std::string("\xFF\xE1\xFF\xF0", 4) + "Exif"), 1},
        {"segment length below two", jpegWith(std::string("\xFF\xE1\0\x01", 4) + exif6), 1},
        {"no marker where one must be", jpegWith("xx" + exif6), 1},
        {"TIFF header cut short", jpegWith(exifSegment("II*\0")), 1},
        {"wrong byte order mark", jpegWith(exifSegment("IM" + exifTiff(6).substr(2))), 1},
        {"wrong magic", jpegWith(exifSegment(wrongMagic)), 1},
        {"directory past the end", jpegWith(exifSegment(lyingDirectory)), 1},
        {"directory counts more entries than there are", jpegWith(exifSegment(lyingCount.substr(0, 30))), 1},
        {"directory pointing at the header", jpegWith(exifSegment(selfPointing)), 1},
        {"tag of type LONG", jpegWith(exifSegment(longType)), 1},
        {"tag with two values", jpegWith(exifSegment(twoValues)), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jpegOrientation(ByteSpan(c.file)), c.expected) << c.name;
    }
}

// A 3 × 2 picture of six distinct pixels, turned by each orientation.
TEST(OrientPixels, TurnsAndMirrorsAsTheOrientationSays) {
    Image upright(3, 2);
    for (int i = 0; i < 6; ++i) {
        upright.at(i % 3, i / 3) = 0x010101u * static_cast<unsigned>(10 * (i + 1));
    }
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const Image stored = storedFor(upright, orientation);
        std::vector<unsigned char> in(dibStride(stored.width) * static_cast<size_t>(stored.height), 0xEE);
        for (int y = 0; y < stored.height; ++y) {
            for (int x = 0; x < stored.width; ++x) {
                unsigned char* p =
                    in.data() + dibStride(stored.width) * static_cast<size_t>(y) + 3 * static_cast<size_t>(x);
                p[0] = static_cast<unsigned char>(blue(stored.at(x, y)));
                p[1] = static_cast<unsigned char>(green(stored.at(x, y)));
                p[2] = static_cast<unsigned char>(red(stored.at(x, y)));
            }
        }
        const PictureSize shown = orientedSize({stored.width, stored.height}, orientation);
        ASSERT_EQ(shown.width, 3);
        ASSERT_EQ(shown.height, 2);
        OwnedPixels out;
        orientPixels(in.data(), {stored.width, stored.height}, orientation, out.allocator()(3, 2));
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(out.at(x, y), upright.at(x, y)) << x << "," << y;
            }
        }
    }
}

// Our transform against a hand-written expectation, so the test helper cannot share a mistake:
// a 2 × 1 picture [A B] stored with orientation 6 (turned a quarter clockwise to view) is
// 1 wide and 2 high, A at the top; stored with 8 it has B at the top.
TEST(OrientPixels, AQuarterTurnAgreesWithTheExifDefinition) {
    const unsigned char column[] = {1, 1, 1, 0, 2, 2, 2, 0}; // stored 1 × 2: A above B
    OwnedPixels six, eight;
    orientPixels(column, {1, 2}, 6, six.allocator()(2, 1));
    orientPixels(column, {1, 2}, 8, eight.allocator()(2, 1));
    // Orientation 6: the stored top row shows as the right column.
    EXPECT_EQ(six.at(0, 0), 0x020202u);
    EXPECT_EQ(six.at(1, 0), 0x010101u);
    // Orientation 8: the stored top row shows as the left column.
    EXPECT_EQ(eight.at(0, 0), 0x010101u);
    EXPECT_EQ(eight.at(1, 0), 0x020202u);
}

TEST(UprightJpeg, DecodesTurnedAndAsksTheScaleOfTheUprightSize) {
    // Upright 64 × 32 of 16-pixel blocks, stored turned a quarter (32 × 64).
    const Image upright = blocks(64, 32, 16);
    const std::string file = withExif(jpegFile(storedFor(upright, 6)), exifTiff(6));
    OwnedPixels out;
    JpegResult result;
    ASSERT_TRUE(decodeUprightJpeg(ByteSpan(file), out.allocator(), {}, &result));
    EXPECT_EQ(out.width(), 64);
    EXPECT_EQ(out.height(), 32);
    EXPECT_EQ(result.full.width, 64);
    EXPECT_EQ(result.full.height, 32);
    for (int y = 8; y < 32; y += 16) {
        for (int x = 8; x < 64; x += 16) {
            EXPECT_TRUE(closeTo(out.at(x, y), upright.at(x, y))) << x << "," << y;
        }
    }
    // At least 32 × 16 of the upright picture: half size, which the stored one gets as 16 × 32.
    JpegRequest half;
    PictureSize asked;
    half.smallestFor = [&asked](PictureSize full) {
        asked = full;
        return PictureSize{32, 16};
    };
    OwnedPixels small;
    ASSERT_TRUE(decodeUprightJpeg(ByteSpan(file), small.allocator(), half, &result));
    EXPECT_EQ(asked.width, 64);
    EXPECT_EQ(asked.height, 32);
    EXPECT_EQ(small.width(), 32);
    EXPECT_EQ(small.height(), 16);
    EXPECT_EQ(result.decoded.width, 32);
    EXPECT_TRUE(closeTo(small.at(4, 4), upright.at(8, 8)));

    EXPECT_FALSE(decodeUprightJpeg(ByteSpan(file.substr(0, file.size() / 2)), out.allocator()));
}

} // namespace
