// Panning and zooming the portrait on the card, driven by the mouse messages the card
// gets, checked by the pixels on the screen: the portrait moves as far as expected, the
// frame and the texts stay, and the export at the screen's size draws the same view.
#include "pictures/picture_view.h"
#include "app/shell_win.h"
#include "app/handlers/card_menu_win.h"
#include "card/render/card_renderer_win.h"
#include "app/handlers/handlers_win.h"
#include "app/handlers/portrait_view_win.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/picture_files.h"
#include "tests/support/sample_cards_win.h"
#include "tests/wine/window_fixture_win.h"
#include "truecolour/true_colour_panel_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using testing_support::Pixels;
using testing_support::pumpMainLoop;
using testing_support::ShownMainWindow;

// 610 × 800, twice the box: each pixel says where it lies (red x / 3, green y / 4).
std::string positionPicture() {
    picture_files::Image img(610, 800);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            img.at(x, y) = static_cast<picture_files::Rgb>((x / 3) << 16 | (y / 4) << 8 | 0x80);
        }
    }
    return picture_files::bmp24(img);
}

// The portrait's place in the canvas, and points of it that show through the frame's
// window with no text over them (box coordinates, on the card at its own scale).
constexpr int kBoxX = 14, kBoxY = 59;
const POINT kSamples[] = {{60, 60}, {150, 100}, {250, 60}, {100, 200}, {220, 220}};

// The window's DPI: the card's own coordinates become pixels by it, each edge rounded.
int shownDpi = 96;
int px(int v) {
    return MulDiv(v, shownDpi, 96);
}
// The pixel of the canvas where a point of the card lies.
POINT pixelOf(POINT card) {
    return {px(card.x), px(card.y)};
}
// A box point in pixels from the box's corner, and back on the card at its own scale
// (the pixel's middle).
int boxPixel(int v, int boxAt) {
    return px(boxAt + v) - px(boxAt);
}
double cardOfBoxPixel(int pixel) {
    return (pixel + 0.5) * 96.0 / shownDpi - 0.5;
}

class PortraitViewTest : public testing::Test {
protected:
    void SetUp() override {
        framePanel = new TrueColourPanel();
        ASSERT_TRUE(shown.ok);
        shownDpi = shown->dpi();
        showDefaultFrame(*shown);
        MainWindow& w = *shown;
        const sample_cards::Card& card = sample_cards::lamplighter();
        w.titleEdit.setText(card.title);
        w.nameEdit.setText(card.name);
        w.skill1NameEdit.setText(card.skill1Name);
        w.skill1NoteEdit.setText(card.skill1Note);
        onOffsetSpin(w, OffsetPair::Title, 1);
        usePortrait(w, positionPicture());
        pumpMainLoop(300);
    }
    void TearDown() override {
        delete framePanel;
        framePanel = nullptr;
    }
    HWND canvas() { return shown->cardCanvas.hwnd(); }
    Pixels card() {
        pumpMainLoop(100);
        return testing_support::readWindow(canvas());
    }
    POINT screenOfBox(int x, int y) {
        POINT p = pixelOf({kBoxX + x, kBoxY + y});
        ClientToScreen(canvas(), &p);
        return p;
    }
    void wheel(int x, int y, int notches) {
        const POINT p = screenOfBox(x, y);
        // The wheel goes to the focus; the card takes it by where the pointer is.
        PostMessageA(shown->titleEdit.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, notches * WHEEL_DELTA),
                     MAKELPARAM(p.x, p.y));
        pumpMainLoop();
    }
    // A left-drag over the card, starting on a window of the card (a label or the canvas);
    // from and the distance are on the card at its own scale.
    void dragOn(HWND w, POINT from, int dx, int dy) {
        POINT c = pixelOf(from);
        dx = px(dx);
        dy = px(dy);
        MapWindowPoints(canvas(), w, &c, 1);
        PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
        pumpMainLoop(50);
        for (int step = 1; step <= 4; ++step) {
            PostMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x + dx * step / 4, c.y + dy * step / 4));
            pumpMainLoop(30);
        }
        PostMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(c.x + dx, c.y + dy));
        pumpMainLoop();
    }
    // How many pixels of the card on screen differ from the card rendered at the screen's
    // size from the model.
    int differencesFromTheScreensRender() { return testing_support::differencesFromTheScreensRender(*shown); }
    // The card's framing of its portrait.
    const PictureView& view() { return shown->document.card().portrait.view; }
    ShownMainWindow shown;
};

// The picture point a pixel of the card shows, from its colour.
POINT pictureAt(const Pixels& card, POINT box) {
    const uint32_t c = card.at(px(kBoxX) + boxPixel(box.x, kBoxX), px(kBoxY) + boxPixel(box.y, kBoxY));
    return {static_cast<LONG>(Pixels::red(c) * 3 + 1), static_cast<LONG>(Pixels::green(c) * 4 + 2)};
}

// Where a view puts a box point in the picture.
POINT expectedAt(const PictureView& v, POINT box) {
    const double x = cardOfBoxPixel(boxPixel(box.x, kBoxX)), y = cardOfBoxPixel(boxPixel(box.y, kBoxY));
    if (v.stretched) {
        return {std::lround(x * 2), std::lround(y * 2)};
    }
    return {static_cast<LONG>(std::lround((x + 0.5 - v.left) / v.scale)),
            static_cast<LONG>(std::lround((y + 0.5 - v.top) / v.scale))};
}

void expectShows(const Pixels& card, const PictureView& v, const char* what) {
    for (const POINT& s : kSamples) {
        const POINT got = pictureAt(card, s), want = expectedAt(v, s);
        EXPECT_NEAR(got.x, want.x, 5) << what << " at box " << s.x << "," << s.y;
        EXPECT_NEAR(got.y, want.y, 6) << what << " at box " << s.x << "," << s.y;
    }
}

// Outside the portrait's box lie only the frame and the texts, which no view changes.
int changedOutsideThePortrait(const Pixels& a, const Pixels& b) {
    int changed = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const bool inBox = x >= px(kBoxX) && x < px(kBoxX + 305) && y >= px(kBoxY) && y < px(kBoxY + 400);
            changed += !inBox && a.rgb(x, y) != b.rgb(x, y);
        }
    }
    return changed;
}

TEST_F(PortraitViewTest, OneWheelNotchZoomsAboutThePointer) {
    const Pixels before = card();
    expectShows(before, PictureView{}, "stretched");
    wheel(150, 100, 1);
    const PictureView v = view();
    ASSERT_FALSE(v.stretched);
    EXPECT_DOUBLE_EQ(v.scale, 0.5 * 1.1);
    // The point under the pointer stays; the others move away from it by a tenth.
    const double x = boxPixel(150, kBoxX) * 96.0 / shownDpi, y = boxPixel(100, kBoxY) * 96.0 / shownDpi;
    EXPECT_NEAR(v.left, x - x * 1.1, 1e-9);
    EXPECT_NEAR(v.top, y - y * 1.1, 1e-9);
    const Pixels after = card();
    expectShows(after, v, "one notch in");
    const POINT right = pictureAt(after, {250, 60}), was = pictureAt(before, {250, 60});
    EXPECT_NEAR(right.x - was.x, 100 / 0.55 - 200, 7) << "a point 100 to the right came 9 box pixels nearer";
    EXPECT_EQ(changedOutsideThePortrait(before, after), 0);
}

TEST_F(PortraitViewTest, ADragPansAndStopsAtTheEdges) {
    wheel(150, 200, 3);
    const PictureView zoomed = view();
    const Pixels before = card();
    // Starting on a text label: the labels pass the drag to the card.
    dragOn(shown->skill1NoteLabel.hwnd(), {kBoxX + 200, 380}, -40, -24);
    PictureView v = view();
    EXPECT_DOUBLE_EQ(v.scale, zoomed.scale);
    EXPECT_NEAR(v.left, zoomed.left - px(40) * 96.0 / shownDpi, 1e-9);
    EXPECT_NEAR(v.top, zoomed.top - px(24) * 96.0 / shownDpi, 1e-9);
    const Pixels after = card();
    expectShows(after, v, "panned");
    EXPECT_EQ(changedOutsideThePortrait(before, after), 0);

    // Far past the top-left edge: the picture's corner stops at the box's.
    dragOn(canvas(), {kBoxX + 100, kBoxY + 100}, 400, 400);
    v = view();
    EXPECT_DOUBLE_EQ(v.left, 0);
    EXPECT_DOUBLE_EQ(v.top, 0);
    expectShows(card(), v, "at the corner");

    // A press on the frame below the picture grabs nothing.
    dragOn(canvas(), {kBoxX + 150, 475}, -60, -60);
    EXPECT_DOUBLE_EQ(view().left, 0);
    EXPECT_DOUBLE_EQ(view().top, 0);
}

TEST_F(PortraitViewTest, ADoubleClickOrTheMenusRestoreGivesTheStretchBack) {
    const Pixels stretched = card();
    wheel(100, 100, 2);
    dragOn(canvas(), {kBoxX + 150, kBoxY + 150}, 30, -20);
    ASSERT_FALSE(view().stretched);
    PostMessageA(shown->nameLabel.hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
    pumpMainLoop();
    EXPECT_TRUE(view().stretched);
    const Pixels restored = card();
    int differ = 0;
    for (size_t i = 0; i < restored.data.size(); ++i) {
        differ += (restored.data[i] & 0xFFFFFF) != (stretched.data[i] & 0xFFFFFF);
    }
    EXPECT_EQ(differ, 0);

    zoomPortrait(*shown, kZoomStep);
    EXPECT_DOUBLE_EQ(view().scale, 0.55);
    restorePortrait(*shown);
    EXPECT_TRUE(view().stretched);
}

TEST_F(PortraitViewTest, FramesKeepTheViewAndANewPictureStartsStretched) {
    wheel(100, 100, 2);
    const PictureView v = view();
    shown->campCombo.setSelectionIndex(2);
    applyFrame(*shown);
    shown->titleEdit.setText("另一个称号");
    pumpMainLoop(200);
    EXPECT_DOUBLE_EQ(view().scale, v.scale);
    EXPECT_DOUBLE_EQ(view().left, v.left);
    expectShows(card(), v, "after a frame change");
    usePortrait(*shown, positionPicture());
    EXPECT_TRUE(view().stretched);
    usePortrait(*shown, positionPicture());
    wheel(100, 100, 1);
    ASSERT_FALSE(view().stretched);
    usePortrait(*shown, positionPicture());
    EXPECT_TRUE(view().stretched);
}

TEST_F(PortraitViewTest, WithoutAPictureTheWheelAndDragChangeNothing) {
    usePortrait(*shown, "");
    wheel(100, 100, 1);
    dragOn(canvas(), {kBoxX + 150, kBoxY + 150}, 30, -20);
    EXPECT_TRUE(view().stretched);
}

TEST_F(PortraitViewTest, TheExportAtTheScreensSizeDrawsTheScreensView) {
    // A photo wider than the box, decoded smaller than its own size.
    usePortrait(*shown, picture_files::jpegFileOf(1300, 900, [](int x, int y) {
        return static_cast<picture_files::Rgb>((x * 255 / 1300) << 16 | (y * 255 / 900) << 8 |
                                               (((x / 7) ^ (y / 5)) & 0x7F));
    }));
    pumpMainLoop(300);
    wheel(200, 150, 3);
    dragOn(canvas(), {kBoxX + 150, kBoxY + 150}, 25, -17);
    wheel(80, 300, -1);
    ASSERT_FALSE(view().stretched);
    EXPECT_EQ(differencesFromTheScreensRender(), 0);
    // At print size the same part of the picture fills the box.
    const PictureRegion placement = viewRegion(view(), shown->portraitBox.naturalSize(), {305, 400});
    EXPECT_FALSE(placement.whole());
    EXPECT_GT(placement.left, 0);
}

TEST_F(PortraitViewTest, ZoomingInDecodesALargePhotoAgainSoItsDetailShows) {
    // Twice-pixel squares of black and white, on a photo eight times the box: decoded for
    // the stretch (a quarter of its size), they average to grey.
    const PictureSize photo{2440, 3200};
    usePortrait(*shown, picture_files::jpegFileOf(photo.width, photo.height, [](int x, int y) {
        return static_cast<picture_files::Rgb>(((x / 2 + y / 2) & 1) ? 0xFFFFFF : 0x000000);
    }));
    pumpMainLoop(300);
    ASSERT_LT(shown->portraitBox.decodedSize().width, photo.width);

    // Is there both near-black and near-white along a row of the box's open window?
    const auto detail = [](const Pixels& card) {
        int darkest = 255, lightest = 0;
        for (int x = 100; x < 200; ++x) {
            const int g = Pixels::green(card.at(px(kBoxX + x), px(kBoxY + 100)));
            darkest = std::min(darkest, g);
            lightest = std::max(lightest, g);
        }
        return lightest - darkest;
    };
    // Decoded at a quarter (as at 96 dpi; a larger display's box needs more), the
    // stretched squares are grey.
    if (shown->portraitBox.decodedSize().width * 4 <= photo.width) {
        EXPECT_LT(detail(card()), 60) << "stretched, the squares are grey";
    }

    wheel(150, 100, 25); // past 8x the cover, where one box pixel is one picture pixel
    EXPECT_EQ(shown->portraitBox.decodedSize().width, photo.width);
    EXPECT_EQ(shown->portraitBox.decodedSize().height, photo.height);
    const Pixels zoomed = card();
    EXPECT_GT(detail(zoomed), 150) << "zoomed in, the squares show";

    // The screen-size export draws what the screen shows, zoomed and after the restore.
    EXPECT_EQ(differencesFromTheScreensRender(), 0);
    restorePortrait(*shown);
    EXPECT_EQ(differencesFromTheScreensRender(), 0);

    // A new picture starts again from the decode its stretch needs.
    usePortrait(*shown, shown->portraitBox.picture());
    EXPECT_LT(shown->portraitBox.decodedSize().width, photo.width);
}

} // namespace
