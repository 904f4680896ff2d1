// Phone photos turned by their Exif orientation show upright in the box.
#include "tests/support/use_portrait_win.h"
#include "tests/wine/picbox_fixture_win.h"

#include "tests/support/jpeg_files.h"
#include "tests/support/png_files.h"

#include <gtest/gtest.h>

using namespace picbox_testing;
using namespace picture_files;

namespace {

TEST(PicBoxExif, EachOrientationShowsAsThePictureStoredUpright) {
    // Upright 96 × 64: six blocks of 32 in six colours, no two alike, so any turn or
    // mirror shows. Stretched to the box (305 × 400) as a portrait is.
    const Image upright = blocks(96, 64, 32);
    PicBoxHost host(1);
    host.box().setPicture(sharedBytes(jpegFile(upright)));
    const Shot expected = host.painted();
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        host.box().setPicture(sharedBytes(
            withExif(jpegFile(storedFor(upright, orientation)), exifTiff(orientation, orientation % 2))));
        ASSERT_TRUE(host.box().hasBitmap());
        EXPECT_EQ(host.box().naturalSize().width, 96);
        EXPECT_EQ(host.box().naturalSize().height, 64);
        const Shot shot = host.painted();
        int differing = 0;
        // Every pixel away from the blocks' edges (which JPEG and the stretch blur).
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 305; ++x) {
                const bool nearEdge = (x * 96 / 305) % 32 < 2 || (x * 96 / 305) % 32 > 29 ||
                                      (y * 64 / 400) % 32 < 2 || (y * 64 / 400) % 32 > 29;
                differing += !nearEdge && !closeTo(shot.at(x, y), expected.at(x, y));
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
