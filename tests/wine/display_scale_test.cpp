// The window at display scales other than the one it started at: WM_DPICHANGED as Windows
// sends it when the window moves to a monitor of another scale (Wine never sends it), the
// layout at scales it was not designed for, and what must not change with the scale.
#include "app/handlers/handlers_win.h"
#include "app/handlers/portrait_view_win.h"
#include "app/handlers/save_card_win.h"
#include "app/shell_win.h"
#include "card/model/card_layout.h"
#include "card/model/font_spec.h"
#include "pictures/picture_view.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/sample_cards_win.h"
#include "tests/wine/window_fixture_win.h"
#include "truecolour/true_colour_panel_win.h"
#include "winapi/display_win.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace testing_support;

namespace {

bool overlap(const RECT& a, const RECT& b) {
    RECT both;
    return IntersectRect(&both, &a, &b) != FALSE;
}

class DisplayScale : public testing::Test {
protected:
    void SetUp() override {
        framePanel = new TrueColourPanel();
        ASSERT_TRUE(shown.ok);
        showDefaultFrame(*shown);
        pumpMainLoop(200);
    }
    void TearDown() override {
        delete framePanel;
        framePanel = nullptr;
    }
    MainWindow& w() { return *shown; }
    // What Windows sends when the window lands on a monitor of `dpi`: the window's rectangle
    // at that scale, from where it is.
    void moveToMonitorOf(int dpi) {
        RECT r;
        GetWindowRect(w().hwnd(), &r);
        const SIZE size = w().windowSizeAt(dpi, dpi);
        RECT suggested{r.left, r.top, r.left + size.cx, r.top + size.cy};
        SendMessageA(w().hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        pumpMainLoop(300);
    }
    void typeInto(EditBox& edit, const std::string& text) {
        SetFocus(edit.hwnd());
        for (char c : text) {
            SendMessageA(edit.hwnd(), WM_CHAR, static_cast<unsigned char>(c), 1);
        }
        pumpMainLoop(100);
    }
    int differencesFromTheRenderer() { return differencesFromTheScreensRender(w()); }
    ShownMainWindow shown;
};

} // namespace

// Scales the layout was and was not designed for: every control of the roster inside its
// parent, and no two of one parent over each other (the card's own windows lie on the card
// by design, and the portrait under the canvas).
TEST_F(DisplayScale, EveryScaleKeepsTheControlsInsideAndApart) {
    const HWND canvas = w().cardCanvas.hwnd(), portrait = w().portraitBox.hwnd();
    for (int dpi : {120, 144, 168, 192, 216, 288, 96}) {
        SCOPED_TRACE("dpi " + std::to_string(dpi));
        moveToMonitorOf(dpi);
        const int shownDpi = w().dpi();
        EXPECT_LE(shownDpi, dpi);
        EXPECT_EQ(shownDpi, w().fittingDpi(dpi, workAreaOf(w().hwnd())));
        RECT window, work = workAreaOf(w().hwnd()), inside;
        GetWindowRect(w().hwnd(), &window);
        IntersectRect(&inside, &window, &work);
        EXPECT_TRUE(EqualRect(&inside, &window)) << "the window stays on the work area";
        std::vector<HWND> placed;
        for (HWND h : w().rosterWindows()) {
            if ((GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE) && GetParent(h) != canvas) {
                placed.push_back(h);
            }
        }
        for (HWND h : placed) {
            char name[64] = {};
            GetClassNameA(h, name, sizeof name);
            SCOPED_TRACE(std::string(name) + " " + windowText(h));
            RECT parent;
            GetClientRect(GetParent(h), &parent);
            const RECT r = rectInParent(h);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= parent.right && r.bottom <= parent.bottom)
                << r.left << "," << r.top << "," << r.right << "," << r.bottom << " in " << parent.right
                << "x" << parent.bottom;
            for (HWND other : placed) {
                if (other != h && GetParent(other) == GetParent(h) &&
                    !((h == canvas || h == portrait) && (other == canvas || other == portrait))) {
                    EXPECT_FALSE(overlap(r, rectInParent(other))) << "over " << windowText(other);
                }
            }
        }
        // The font buttons still speak in the card's points.
        setFontButtonCaptions(w());
        EXPECT_EQ(w().titleFontButton.caption(), "宋体[9]");
        EXPECT_EQ(w().nameFontButton.caption(), "楷体_GB2312[26]");
        EXPECT_EQ(w().skillFontButton.caption(), "黑体[15]");
        EXPECT_EQ(w().noteFontButton.caption(), "宋体-PUA[11]");
    }
}

// A window too large for the monitor's work area at its scale takes the largest that fits.
TEST_F(DisplayScale, AWindowThatWouldNotFitTakesTheLargestScaleThatFits) {
    struct Case {
        int dpi;
        RECT work;
    } cases[] = {
        {192, {0, 0, 1920, 1040}}, // 200 % on 1920 × 1080 less a taskbar
        {288, {0, 0, 1280, 1024}},
        {144, {0, 0, 1920, 1040}}, // fits as it is
        {144, {0, 0, 500, 400}},   // nothing fits: the layout as designed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dpi " + std::to_string(c.dpi) + " on " + std::to_string(c.work.right) + " x " +
                     std::to_string(c.work.bottom));
        const int dpi = w().fittingDpi(c.dpi, c.work);
        const auto fits = [&](int d) {
            const SIZE s = w().windowSizeAt(d, c.dpi);
            return s.cx <= c.work.right && s.cy <= c.work.bottom;
        };
        if (dpi > 96) {
            EXPECT_TRUE(fits(dpi));
        } else {
            EXPECT_EQ(dpi, 96);
        }
        if (dpi < c.dpi) {
            EXPECT_FALSE(fits(dpi + 1));
        }
    }
    EXPECT_LT(w().fittingDpi(192, {0, 0, 1920, 1040}), 192);
    EXPECT_EQ(w().fittingDpi(144, {0, 0, 1920, 1040}), 144);
}

// Moving between monitors keeps what the user typed, the focus and the portrait's framing;
// at each scale the card on screen is the renderer's picture at that scale, and typing, a
// frame switch and a zoom show on it.
TEST_F(DisplayScale, AScaleChangeKeepsTheCardAndTheScreenShowsIt) {
    const sample_cards::Card& card = sample_cards::ironsmith();
    typeInto(w().skill1NoteEdit, card.skill1Note);
    typeInto(w().titleEdit, card.title);
    onOffsetSpin(w(), OffsetPair::Title, 3);
    usePortrait(w(), picture_files::photoJpeg(610, 800));
    zoomPortrait(w(), kZoomStep * kZoomStep);
    SetFocus(w().titleEdit.hwnd());
    pumpMainLoop(200);
    const Card before = w().document.card();
    const int startDpi = w().dpi();
    for (int dpi : {144, 120, 192, startDpi}) {
        SCOPED_TRACE("dpi " + std::to_string(dpi));
        moveToMonitorOf(dpi);
        EXPECT_EQ(w().dpi(), w().fittingDpi(dpi, workAreaOf(w().hwnd())));
        EXPECT_EQ(windowText(w().titleEdit.hwnd()), card.title);
        EXPECT_EQ(windowText(w().skill1NoteEdit.hwnd()), card.skill1Note);
        EXPECT_EQ(GetFocus(), w().titleEdit.hwnd());
        const Card& now = w().document.card();
        EXPECT_EQ(now.texts, before.texts);
        EXPECT_EQ(now.offsets, before.offsets);
        EXPECT_DOUBLE_EQ(now.portrait.view.scale, before.portrait.view.scale);
        EXPECT_DOUBLE_EQ(now.portrait.view.left, before.portrait.view.left);
        EXPECT_DOUBLE_EQ(now.portrait.view.top, before.portrait.view.top);
        EXPECT_EQ(differencesFromTheRenderer(), 0);
    }
    // At 150 %: typing, a frame switch and a zoom, each drawn as the renderer draws it.
    moveToMonitorOf(144);
    typeInto(w().nameEdit, card.name);
    EXPECT_EQ(w().document.card().text(CardField::Name), card.name);
    EXPECT_EQ(differencesFromTheRenderer(), 0);
    w().campCombo.setSelectionIndex(1);
    applyFrame(w());
    pumpMainLoop(300);
    EXPECT_EQ(w().document.card().camp, 1);
    EXPECT_EQ(differencesFromTheRenderer(), 0);
    const double scale = w().document.card().portrait.view.scale;
    zoomPortrait(w(), kZoomStep);
    EXPECT_GT(w().document.card().portrait.view.scale, scale);
    EXPECT_EQ(differencesFromTheRenderer(), 0);
}

// A scale change in the middle of a drag on the portrait: the drag goes on, and the
// framing moves by both halves, each at the scale it was made at.
TEST_F(DisplayScale, AScaleChangeInTheMiddleOfADragLosesNothing) {
    usePortrait(w(), picture_files::photoJpeg(610, 800));
    zoomPortrait(w(), 2.0);
    pumpMainLoop(200);
    const PictureView start = w().document.card().portrait.view;
    const HWND canvas = w().cardCanvas.hwnd();
    const int firstDpi = w().dpi();
    // A press in the middle of the portrait, on the canvas.
    const CardScale scale = CardScale::atDpi(firstDpi);
    POINT at{scale.x(kPortraitBox.x + 150), scale.y(kPortraitBox.y + 150)};
    PostMessageA(canvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    pumpMainLoop(50);
    POINT screen = at;
    ClientToScreen(canvas, &screen);
    const int firstMove = 12;
    screen.x += firstMove;
    POINT client = screen;
    ScreenToClient(canvas, &client);
    PostMessageA(canvas, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    pumpMainLoop(50);

    const int secondDpi = firstDpi == 144 ? 120 : 144;
    moveToMonitorOf(secondDpi);
    ASSERT_EQ(w().dpi(), secondDpi);
    const int secondMove = 18;
    screen.x += secondMove;
    client = screen;
    ScreenToClient(canvas, &client);
    PostMessageA(canvas, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    pumpMainLoop(50);
    PostMessageA(canvas, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    pumpMainLoop(100);

    const PictureView end = w().document.card().portrait.view;
    EXPECT_DOUBLE_EQ(end.scale, start.scale);
    EXPECT_NEAR(end.left, start.left + firstMove * 96.0 / firstDpi + secondMove * 96.0 / secondDpi, 1e-9);
    EXPECT_DOUBLE_EQ(end.top, start.top);
    EXPECT_EQ(GetCapture(), nullptr);
}

// A scale change while a modal dialog is open (the font dialog, here): the window lays
// itself out again under it, and when the dialog is cancelled nothing of the card is lost.
TEST_F(DisplayScale, AScaleChangeWhileADialogIsOpenLosesNothing) {
    const sample_cards::Card& card = sample_cards::ironsmith();
    typeInto(w().skill2NoteEdit, card.skill2Note);
    pumpMainLoop(100);
    const Card before = w().document.card();
    const int newDpi = w().dpi() == 144 ? 120 : 144;
    const SIZE size = w().windowSizeAt(newDpi, newDpi);
    const HWND main = w().hwnd();
    const DWORD uiThread = GetCurrentThreadId();
    bool sawDialog = false;
    std::thread user([&] {
        HWND dialog = nullptr;
        for (int i = 0; i < 500 && !dialog; ++i) {
            EnumThreadWindows(
                uiThread,
                [](HWND h, LPARAM out) -> BOOL {
                    if (className(h) == "#32770" && IsWindowVisible(h)) {
                        *reinterpret_cast<HWND*>(out) = h;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&dialog));
            Sleep(20);
        }
        if (!dialog) {
            return;
        }
        sawDialog = true;
        RECT r;
        GetWindowRect(main, &r);
        RECT suggested{r.left, r.top, r.left + size.cx, r.top + size.cy};
        SendMessageA(main, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), reinterpret_cast<LPARAM>(&suggested));
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    onFontButtonClicked(w(), FontRow::Note);
    user.join();
    pumpMainLoop(300);
    ASSERT_TRUE(sawDialog);
    EXPECT_EQ(w().dpi(), w().fittingDpi(newDpi, workAreaOf(main)));
    EXPECT_EQ(w().document.card().texts, before.texts);
    EXPECT_TRUE(w().document.card().fonts == before.fonts) << "a cancelled dialog changes no font";
    EXPECT_EQ(windowText(w().skill2NoteEdit.hwnd()), card.skill2Note);
    EXPECT_EQ(differencesFromTheRenderer(), 0);
}

// 保存图片 writes the card at its own 336 × 487 at every scale: laid out at 150 % the
// image is the one the 96-dpi screen captures, byte for byte.
TEST_F(DisplayScale, TheSavedImageIsTheSameAtEveryScale) {
    const sample_cards::Card& card = sample_cards::lamplighter();
    w().titleEdit.setText(card.title);
    w().nameEdit.setText(card.name);
    w().skill1NameEdit.setText(card.skill1Name);
    w().skill1NoteEdit.setText(card.skill1Note);
    usePortrait(w(), picture_files::photoJpeg(305, 400));
    w().layoutAt(96);
    pumpMainLoop(300);
    const std::string at96 = savedCardImage(w());
    ASSERT_GT(at96.size(), 54u);
    EXPECT_EQ(at96.size(), 54u + static_cast<size_t>(336 * 3) * 487) << "a 24-bit 336 x 487 BMP";
    w().layoutAt(144);
    pumpMainLoop(300);
    EXPECT_EQ(savedCardImage(w()), at96);
}
