/*
 * Tests placePicture and smallestDecode in a 305 × 400 box. In mode 0 the picture keeps its
 * natural size at the origin, mode 1 stretches it to the box, and mode 2 centres it, shrinking it
 * to fit but never enlarging it, with sizes truncated. smallestDecode asks for twice the drawn
 * size, capped at the picture's own size, and returns width 0 for natural size or an empty box.
 */
#include "pictures/picture_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(PlacePicture, ByDisplayMode) {
    const PictureSize box{305, 400};
    // In mode 2 the offset is half the spare room, truncated. A 101×50 picture sits at (305 − 101)
    // / 2 = 102 and (400 − 50) / 2 = 175, and 400×400 shrinks to 305×305 at y = 95 / 2 = 47.
    const struct {
        const char* name;
        int mode;
        PictureSize picture;
        PlacedRect want;
    } cases[] = {
        {"natural size, larger than the box", 0, {610, 800}, {0, 0, 610, 800}},
        {"natural size, smaller", 0, {10, 20}, {0, 0, 10, 20}},
        {"stretched", 1, {400, 400}, {0, 0, 305, 400}},
        {"stretched up", 1, {10, 10}, {0, 0, 305, 400}},
        {"centred, smaller: not enlarged", 2, {101, 50}, {102, 175, 101, 50}},
        {"centred, too wide: width fits", 2, {400, 400}, {0, 47, 305, 305}},
        {"centred, too tall: height fits", 2, {100, 800}, {127, 0, 50, 400}},
        {"centred, truncated", 2, {1000, 333}, {0, 149, 305, 101}}, // 333 * 305 / 1000 = 101.565
        {"centred, exact half", 2, {610, 800}, {0, 0, 305, 400}},
        {"centred, one side larger", 2, {306, 10}, {0, 195, 305, 9}}, // 9.96 truncated
    };
    for (const auto& c : cases) {
        const PlacedRect r = placePicture(c.mode, c.picture, box);
        EXPECT_EQ(r.x, c.want.x) << c.name;
        EXPECT_EQ(r.y, c.want.y) << c.name;
        EXPECT_EQ(r.width, c.want.width) << c.name;
        EXPECT_EQ(r.height, c.want.height) << c.name;
    }
}

TEST(SmallestDecode, TwiceWhatIsDrawnAndNeverForNaturalSize) {
    const PictureSize box{305, 400};
    const PictureSize photo{8000, 6000};
    PictureSize s = smallestDecode(0, photo, box);
    EXPECT_EQ(s.width, 0);
    // Stretched, the photo is drawn at 305×400, so it is decoded at 610×800.
    s = smallestDecode(1, photo, box);
    EXPECT_EQ(s.width, 610);
    EXPECT_EQ(s.height, 800);
    s = smallestDecode(2, photo, box); // drawn 305 × 228
    EXPECT_EQ(s.width, 610);
    EXPECT_EQ(s.height, 456);
    s = smallestDecode(1, {400, 300}, box); // already small: full size
    EXPECT_EQ(s.width, 400);
    EXPECT_EQ(s.height, 300);
    s = smallestDecode(1, photo, {0, 0});
    EXPECT_EQ(s.width, 0);
}

} // namespace
