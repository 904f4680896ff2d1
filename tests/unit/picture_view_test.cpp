/*
 * Tests the geometry that places a picture in a fixed box. coverView picks the smallest scale at
 * which the picture fills the box and centres it. zoomView and panView move from a view and clamp
 * the result. viewRegion and regionBlit turn a view into the part of the picture shown and a
 * whole-pixel copy. A default PictureView is the stretch, and zooming or panning from it starts at
 * cover. Every result must leave no part of the box empty.
 */
#include "pictures/picture_view.h"

#include <gtest/gtest.h>

namespace {

// Every expected number below comes from this 305 × 400 box: for an 800 × 400 photo the cover
// scale is max(305/800, 400/400) = 1.0, and the left edge is (305 − 800) / 2 = −247.5.
const PictureSize kBox{305, 400};

// No empty space: the picture covers the whole box.
void expectCovers(const PictureView& v, PictureSize p, const char* name) {
    EXPECT_LE(v.left, 1e-9) << name;
    EXPECT_LE(v.top, 1e-9) << name;
    EXPECT_GE(v.left + p.width * v.scale, kBox.width - 1e-9) << name;
    EXPECT_GE(v.top + p.height * v.scale, kBox.height - 1e-9) << name;
}

TEST(PictureView, CoverFillsTheBoxWithTheAspectKept) {
    const struct {
        const char* name;
        PictureSize picture;
        double scale, left, top;
    } cases[] = {
        {"wide photo: height fits, centred sideways", {800, 400}, 1.0, -247.5, 0},
        {"tall picture: width fits", {305, 800}, 1.0, 0, -200},
        {"the box's own shape", {610, 800}, 0.5, 0, 0},
        {"tiny picture enlarged", {10, 10}, 40.0, -47.5, 0},
    };
    for (const auto& c : cases) {
        const PictureView v = coverView(c.picture, kBox);
        EXPECT_FALSE(v.stretched) << c.name;
        EXPECT_DOUBLE_EQ(v.scale, c.scale) << c.name;
        EXPECT_DOUBLE_EQ(v.left, c.left) << c.name;
        EXPECT_DOUBLE_EQ(v.top, c.top) << c.name;
        expectCovers(v, c.picture, c.name);
    }
}

// The picture point under the pointer stays put: in the first case (152.5, 200) lies at picture
// (400, 200) at cover, so at scale 1.1 it needs left = 152.5 − 440 = −287.5 and top = 200 − 220 =
// −20.
TEST(PictureView, ZoomKeepsThePointUnderThePointerWithinTheLimits) {
    const PictureSize photo{800, 400}; // cover 1.0, at (-247.5, 0)
    const struct {
        const char* name;
        PictureView from;
        double factor, x, y;
        double scale, left, top;
    } cases[] = {
        {"in from the stretch starts at cover", {}, 1.1, 152.5, 200, 1.1, -287.5, -20},
        {"in about the top-left corner", {false, 1.0, -247.5, 0}, 1.1, 0, 0, 1.1, -272.25, 0},
        {"out from the stretch stops at cover", {}, 1 / 1.1, 100, 100, 1.0, -247.5, 0},
        {"out below cover stops at cover and clamps", {false, 1.1, -440, -40}, 0.5, 0, 0, 1.0, -400, 0},
        {"in past eight times stops there",
         {false, 7.9, -100, -100},
         1.1,
         0,
         0,
         8.0,
         -101.26582278481013,
         -101.26582278481013},
        {"in at the right edge stays inside", {false, 2.0, -1295, 0}, 1.1, 305, 400, 2.2, -1455, -40},
    };
    for (const auto& c : cases) {
        // In the clamping case 1.1 × 0.5 falls below cover and becomes 1.0; the point (0, 0) then
        // gives a top of about −36.4, pulled back to 0 since a 400-high picture has no vertical
        // room.
        const PictureView v = zoomView(c.from, photo, kBox, c.factor, c.x, c.y);
        EXPECT_FALSE(v.stretched) << c.name;
        EXPECT_NEAR(v.scale, c.scale, 1e-9) << c.name;
        EXPECT_NEAR(v.left, c.left, 1e-9) << c.name;
        EXPECT_NEAR(v.top, c.top, 1e-9) << c.name;
        expectCovers(v, photo, c.name);
    }
}

// At cover an 800-wide photo may sit from −495 to 0, so −480 − 50 stops at −495 and −20 + 50 stops
// at 0.
TEST(PictureView, PanStopsAtTheEdges) {
    const PictureSize photo{800, 400};
    const struct {
        const char* name;
        PictureView from;
        double dx, dy;
        double left, top;
    } cases[] = {
        {"from the stretch: cover, moved", {}, 40, 0, -207.5, 0},
        {"right, past the left edge", {false, 1.0, -20, 0}, 50, 0, 0, 0},
        {"left, past the right edge", {false, 1.0, -480, 0}, -50, 0, -495, 0},
        {"down at cover height: no room", {false, 1.0, -100, 0}, 0, 30, -100, 0},
        {"both ways when zoomed", {false, 2.0, -500, -200}, -30, 70, -530, -130},
    };
    for (const auto& c : cases) {
        const PictureView v = panView(c.from, photo, kBox, c.dx, c.dy);
        EXPECT_NEAR(v.left, c.left, 1e-9) << c.name;
        EXPECT_NEAR(v.top, c.top, 1e-9) << c.name;
        expectCovers(v, photo, c.name);
    }
}

// Empty pictures, an empty box or a zero factor leave the stretch as it is; a NaN scale becomes
// the cover scale, and NaN or huge offsets end in a covering position.
TEST(PictureView, BadValuesAndEmptyPicturesChangeNothingOrClamp) {
    const PictureView stretched;
    EXPECT_TRUE(zoomView(stretched, {0, 0}, kBox, 1.1, 0, 0).stretched);
    EXPECT_TRUE(panView(stretched, {10, 10}, {0, 0}, 5, 5).stretched);
    EXPECT_TRUE(zoomView(stretched, {10, 10}, kBox, 0, 0, 0).stretched);
    const PictureView nan = clampView({false, 0.0 / 0.0, 0.0 / 0.0, 1e300}, {800, 400}, kBox);
    EXPECT_DOUBLE_EQ(nan.scale, 1.0);
    expectCovers(nan, {800, 400}, "NaN");
}

TEST(PictureView, RegionAndItsBlit) {
    // The stretch is the whole picture onto the whole box.
    const PictureRegion whole = viewRegion({}, {800, 400}, kBox);
    EXPECT_TRUE(whole.whole());
    const RegionBlit all = regionBlit(whole, {800, 400}, kBox);
    EXPECT_EQ(all.sourceX, 0);
    EXPECT_EQ(all.sourceWidth, 800);
    EXPECT_EQ(all.x, 0);
    EXPECT_EQ(all.width, 305);
    EXPECT_EQ(all.height, 400);

    // Cover of a wide photo: the middle 305 of 800 columns, all rows.
    const PictureRegion middle = viewRegion(coverView({800, 400}, kBox), {800, 400}, kBox);
    EXPECT_DOUBLE_EQ(middle.left, 247.5 / 800);
    EXPECT_DOUBLE_EQ(middle.right, 552.5 / 800);
    EXPECT_DOUBLE_EQ(middle.top, 0);
    EXPECT_DOUBLE_EQ(middle.bottom, 1);
    // On the photo decoded at half size, the cut pixel lands half a pixel before the box.
    const RegionBlit half = regionBlit(middle, {400, 200}, kBox);
    EXPECT_EQ(half.sourceX, 123);
    EXPECT_EQ(half.sourceWidth, 154); // columns 123 to 276 cover 123.75 to 276.25
    EXPECT_EQ(half.x, -2);            // -0.75 × 2 = -1.5, rounded away from zero
    EXPECT_EQ(half.width, 309);       // to 276.25 × 2 + 2 = 306.5, rounded up
    EXPECT_EQ(half.y, 0);
    EXPECT_EQ(half.sourceHeight, 200);
    EXPECT_EQ(half.height, 400);
}

} // namespace

// zoomedDecode asks for twice the pixels the picture shows at the view's scale, capped at the
// picture's own size: 4000 × 0.3 × 2 = 2400, while 0.5 already reaches 4000; {0, 0} asks for no
// special decode.
TEST(PictureView, AZoomedViewAsksForADecodeThatKeepsItSharp) {
    const PictureSize photo{4000, 3000};
    const struct {
        const char* name;
        PictureView view;
        PictureSize want;
    } cases[] = {
        {"stretched: the box's own decode serves", PictureView{}, {0, 0}},
        {"cover: twice the box's pixels, as the stretch", {false, 0.1, 0, 0}, {800, 600}},
        {"a third of the picture's own pixels, doubled", {false, 0.3, 0, 0}, {2400, 1800}},
        {"half or more: the whole picture", {false, 0.5, 0, 0}, {4000, 3000}},
        {"past 1:1: never more than the picture", {false, 3.0, 0, 0}, {4000, 3000}},
        {"no scale at all", {false, 0.0, 0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        const PictureSize got = zoomedDecode(c.view, photo);
        EXPECT_EQ(got.width, c.want.width) << c.name;
        EXPECT_EQ(got.height, c.want.height) << c.name;
    }
    EXPECT_EQ(zoomedDecode({false, 1.0, 0, 0}, {0, 0}).width, 0) << "an empty picture";
}
