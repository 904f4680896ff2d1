// Card labels by their pixels on screen: colour, alignment, prefixes, clipping, line breaks.
#include "controls/trans_label_win.h"
#include "tests/wine/window_fixture_win.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The stage background: any pixel of another colour counts as ink.
constexpr COLORREF kBackground = RGB(40, 80, 120);

// The ink of a label: the bounding box of pixels that differ from the background.
struct Ink {
    // Starts inverted so that the first ink pixel sets all four edges. If no pixel differs, right
    // stays -1 and empty() holds.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
    // Edges are inclusive, so ink in columns 3 to 7 is 5 wide.
    int width() const { return right - left + 1; }
    int centreX() const { return (left + right) / 2; }
    int centreY() const { return (top + bottom) / 2; }
};

// Scans every pixel and widens the box to take in each one that is not background.
Ink inkOf(const Pixels& p, uint32_t background) {
    Ink ink;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.at(x, y) != background) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

// Rows holding ink, as bands of consecutive rows.
int inkBands(const Pixels& p, uint32_t background) {
    // Counts one band each time a row with ink follows a row without; rows with ink, ink, none,
    // ink give 2.
    int bands = 0;
    bool previous = false;
    for (int y = 0; y < p.height; ++y) {
        bool any = false;
        for (int x = 0; x < p.width && !any; ++x) {
            any = p.at(x, y) != background;
        }
        bands += any && !previous;
        previous = any;
    }
    return bands;
}

// The line height (character height) of the font a label draws with.
int lineHeight(const TransLabel& label) {
    // Selects a font made from the label's own LOGFONT into the label's DC to read its metrics.
    // The guard's scope ends before the DC is released, so the old font is back in place by then.
    HDC dc = GetDC(label.hwnd());
    const LOGFONTA lf = testing_support::fontOf(label);
    gdi::Font font(CreateFontIndirectA(&lf));
    TEXTMETRICA tm{};
    {
        gdi::SelectGuard selected(dc, font.get());
        GetTextMetricsA(dc, &tm);
    }
    ReleaseDC(label.hwnd(), dc);
    return tm.tmHeight;
}

LRESULT CALLBACK stageProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(w, m, wp, lp);
}

// A plain window painted in one colour, holding labels.
class TransLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = stageProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        // The class brush paints the whole stage in kBackground, which inkOf treats as empty.
        wc.hbrBackground = CreateSolidBrush(kBackground);
        wc.lpszClassName = "LabelStage";
        RegisterClassA(&wc);
        stage = CreateWindowExA(0, "LabelStage", "", WS_POPUP | WS_VISIBLE, 100, 100, 500, 300, nullptr,
                                nullptr, nullptr, nullptr);
        // Lets the stage paint before any label reads the pixels beneath it.
        pump(100);
    }
    void TearDown() override { DestroyWindow(stage); }

    TransLabel& add(int x, int y, int w, int h, int hAlign = 0, int vAlign = 1, bool wrap = false,
                    COLORREF colour = RGB(255, 255, 255), int height = 20, int effect = 0) {
        labels.push_back(std::make_unique<TransLabel>());
        TransLabel& label = *labels.back();
        LOGFONTA lf{};
        // A negative height asks for a character height of that many pixels.
        lf.lfHeight = -height;
        lf.lfWeight = 700;
        lf.lfCharSet = GB2312_CHARSET;
        lstrcpynA(lf.lfFaceName, "宋体", LF_FACESIZE);
        TransLabel::Args a;
        a.parent = stage;
        a.place = {x, y, w, h};
        a.font = recordOf(lf);
        a.textColour = colour;
        a.effect = effect;
        a.horizontalAlignment = hAlign;
        a.verticalAlignment = vAlign;
        a.wordWrap = wrap;
        label.create(a);
        return label;
    }
    Pixels show(TransLabel& label, const std::string& text) {
        label.setText(text);
        // Gives the label time to repaint before its pixels are read.
        pump(80);
        return readWindow(label.hwnd());
    }
    // The label's rectangle and a margin of 10 pixels around it.
    Pixels around(TransLabel& label) {
        RECT r;
        GetWindowRect(label.hwnd(), &r);
        HDC screen = GetDC(nullptr);
        // Reads from the screen DC in screen coordinates, so the label's own left column is at x =
        // 10 in the result.
        Pixels p = readDc(screen, r.left - 10, r.top - 10, r.right - r.left + 20, r.bottom - r.top + 20);
        ReleaseDC(nullptr, screen);
        return p;
    }

    HWND stage = nullptr;
    std::vector<std::unique_ptr<TransLabel>> labels;
    // The background in the same pixel form that the Pixels values are compared against.
    const uint32_t bg = rgb(kBackground);
};

} // namespace

TEST_F(TransLabelTest, DrawsOnlyItsTextInItsColour) {
    TransLabel& label = add(10, 10, 200, 40, 0, 1, false, RGB(255, 0, 0));
    Pixels p = show(label, "HIH");
    Ink ink = inkOf(p, bg);
    ASSERT_FALSE(ink.empty());
    int pure = 0;
    // Counts only pixels exactly in the label's red. Smoothed edges blend with the background, so
    // only solid strokes count.
    for (uint32_t px : p.data) {
        pure += px == 0xFF0000;
    }
    EXPECT_GT(pure, 20) << "the text is drawn in its colour";
    EXPECT_EQ(p.at(p.width - 1, 0), bg) << "no background of its own";
}

TEST_F(TransLabelTest, HorizontalAndVerticalPlacement) {
    struct Case {
        int hAlign, vAlign;
        bool wrap;
        const char* what;
    } cases[] = {
        {0, 1, false, "left, centred vertically"},
        {1, 1, false, "centre"},
        {2, 1, false, "right"},
        {0, 0, false, "top"},
        {0, 2, false, "bottom"},
        {0, 1, true, "wrapped starts at the top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransLabel& label = add(10, 10, 240, 60, c.hAlign, c.vAlign, c.wrap);
        Ink ink = inkOf(show(label, "WWW"), bg);
        ASSERT_FALSE(ink.empty());
        switch (c.hAlign) {
        case 0:
            EXPECT_LT(ink.left, 6);
            break;
        case 1:
            // A 240-wide label centres its text around x = 120, and a 60-high one around y = 30,
            // each within 4 pixels.
            EXPECT_NEAR(ink.centreX(), 120, 4);
            break;
        default:
            // Right-aligned ink must reach past x = 234.
            EXPECT_GT(ink.right, 240 - 6);
        }
        if (c.wrap || c.vAlign == 0) {
            // Within the first line: the line box of the label's font starts at the top.
            EXPECT_LT(ink.bottom, lineHeight(label));
        } else if (c.vAlign == 1) {
            EXPECT_NEAR(ink.centreY(), 30, 4);
        } else {
            EXPECT_GT(ink.bottom, 60 - 8);
        }
        // Each case's label is destroyed, so the next label, placed on the same spot, does not
        // pick up the old text from beneath it.
        DestroyWindow(label.hwnd());
        pump(30);
    }
}

TEST_F(TransLabelTest, AmpersandIsAMnemonicPrefix) {
    TransLabel& plain = add(10, 10, 200, 40);
    TransLabel& prefixed = add(10, 60, 200, 40);
    TransLabel& doubled = add(10, 110, 200, 40);
    Ink ab = inkOf(show(plain, "AB"), bg);
    Pixels underlinedPixels = show(prefixed, "A&B");
    Ink underlined = inkOf(underlinedPixels, bg);
    Ink ampersand = inkOf(show(doubled, "A&&B"), bg);
    // "A&B" must start where "AB" starts and end within one pixel of where it ends.
    EXPECT_EQ(underlined.left, ab.left);
    EXPECT_NEAR(underlined.right, ab.right, 1) << "the & itself is not drawn";
    EXPECT_GT(underlined.bottom, ab.bottom) << "the B is underlined";
    // The underline runs under the B only, not the A.
    int row = underlined.bottom;
    // In that row the pixel under the A's left column is background, and the pixel under the B is
    // ink.
    EXPECT_EQ(underlinedPixels.at(ab.left, row), bg);
    EXPECT_NE(underlinedPixels.at(ab.right - 1, row), bg);
    // A doubled ampersand draws a literal one, which makes the text more than 4 pixels wider.
    EXPECT_GT(ampersand.width(), ab.width() + 4) << "two ampersands draw one";
}

TEST_F(TransLabelTest, TextIsCutAtTheLabelEdge) {
    TransLabel& label = add(20, 20, 60, 30);
    label.setText("WWWWWWWWWWWWWWWW");
    pump(80);
    Pixels p = around(label);
    Ink ink = inkOf(p, bg);
    // The label is 60 wide and starts 10 pixels into the captured area, so its last column is x =
    // 69.
    EXPECT_EQ(ink.right, 10 + 60 - 1) << "ink reaches the right edge and stops there";
    EXPECT_GE(ink.left, 10);
}

TEST_F(TransLabelTest, LineBreakStartsALineOnlyWhenWrapping) {
    TransLabel& wrapped = add(10, 10, 200, 80, 0, 1, true);
    TransLabel& single = add(250, 10, 200, 80, 0, 1, false);
    // The same text gives a second band only when wrapping is on.
    EXPECT_EQ(inkBands(show(wrapped, "AB\r\nCD"), bg), 2);
    EXPECT_EQ(inkBands(show(single, "AB\r\nCD"), bg), 1);
}

TEST_F(TransLabelTest, EffectsDrawACopyFirst) {
    TransLabel& label = add(10, 10, 200, 40, 0, 1, false, RGB(255, 0, 0), 20, 3);
    Pixels p = show(label, "H");
    int black = 0;
    for (uint32_t px : p.data) {
        // Counts pure black pixels; the red text alone has none.
        black += px == 0;
    }
    EXPECT_GT(black, 5) << "effect 3 is a black copy 2 pixels down and right";
    // Effect 99 is clamped to 3, and effect -1 to 0.
    EXPECT_EQ(add(10, 60, 200, 40, 0, 1, false, RGB(255, 0, 0), 20, 99).effect(), 3);
    TransLabel& plain = add(10, 110, 200, 40, 0, 1, false, RGB(255, 0, 0), 20, -1);
    EXPECT_EQ(plain.effect(), 0);
    Pixels none = show(plain, "H");
    // With no effect, no pixel may be black.
    for (uint32_t px : none.data) {
        EXPECT_NE(px, 0u);
    }
}

TEST_F(TransLabelTest, EmptyingTheTextRestoresWhatIsBeneath) {
    TransLabel& label = add(10, 10, 200, 40);
    // Read before any text is set, so it holds only what lies beneath the label.
    Pixels before = readWindow(label.hwnd());
    show(label, "文字ABC");
    EXPECT_NE(readWindow(label.hwnd()).data, before.data);
    EXPECT_EQ(show(label, "").data, before.data);
}

TEST_F(TransLabelTest, SettingsAreClamped) {
    // Alignments 7 and -4 are clamped to 2 and 0, the ends of their ranges.
    TransLabel& label = add(10, 10, 50, 20, 7, -4);
    EXPECT_EQ(label.horizontalAlignment(), 2);
    EXPECT_EQ(label.verticalAlignment(), 0);
    // In both directions the left edge is held to a size of 32627.
    label.setLeft(40000);
    EXPECT_EQ(label.left(), 32627);
    label.setLeft(-40000);
    EXPECT_EQ(label.left(), -32627);
    // A font record of the wrong length draws in the default GUI font.
    label.setLeft(10);
    label.setFont(std::string("short"));
    Ink ink = inkOf(show(label, "AB"), bg);
    EXPECT_FALSE(ink.empty());
}

TEST_F(TransLabelTest, AWindowMadeAfterARefreshIsRepaintedBeneathTheLabel) {
    TransLabel& label = add(10, 10, 200, 40);
    show(label, "A"); // the stage's windows have been listed once now

    WNDCLASSA wc{};
    wc.lpfnWndProc = stageProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = CreateSolidBrush(RGB(200, 30, 30));
    wc.lpszClassName = "LabelStageRed";
    RegisterClassA(&wc);
    // A red child window that covers the label's area, made after the label's first refresh.
    HWND red = CreateWindowExA(0, "LabelStageRed", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 100, stage, nullptr,
                               nullptr, nullptr);
    // Moved to the bottom of the z-order so that it lies beneath the label.
    SetWindowPos(red, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    pump(80);

    // Beneath the new text lies the new window, not the stage's own background.
    Pixels p = show(label, "B");
    // 0xC81E1E is RGB(200, 30, 30). Two pixels in from the right edge, near the top and the bottom
    // and away from the single letter, the red window must show through.
    EXPECT_EQ(p.rgb(p.width - 2, 2), 0xC81E1Eu);
    EXPECT_EQ(p.rgb(p.width - 2, p.height - 2), 0xC81E1Eu);
    DestroyWindow(red);
}

// Two overlapping labels given text in one go: the first still has its own paint queued
// when the second's refresh paints it beneath, and it must not draw its smoothed text
// over itself again when the queue gets to it.
TEST_F(TransLabelTest, OverlappingLabelsGivenTextTogetherLookAsGivenApart) {
    TransLabel& lower = add(10, 10, 200, 40);
    TransLabel& upper = add(30, 30, 200, 40);
    lower.setText("文字ABC");
    pump(80);
    upper.setText("文字DEF");
    pump(80);
    // The reference image, taken with each label painted only after the other had finished.
    const Pixels apart = readWindow(stage);

    lower.setText("");
    upper.setText("");
    pump(80);
    lower.setText("文字ABC");
    upper.setText("文字DEF");
    pump(80);
    // With the text given to both labels together, the stage must match the reference pixel for
    // pixel.
    EXPECT_EQ(readWindow(stage).data, apart.data);
}

// Text given while the window is hidden is on it once shown, as if given after.
TEST_F(TransLabelTest, TextGivenWhileHiddenShowsWithTheWindow) {
    ShowWindow(stage, SW_HIDE);
    TransLabel& label = add(10, 10, 200, 40);
    label.setText("文字ABC");
    pump(80);
    // SW_SHOWNA shows the stage without activating it.
    ShowWindow(stage, SW_SHOWNA);
    pump(100);
    const Pixels shownLater = readWindow(label.hwnd());
    EXPECT_FALSE(inkOf(shownLater, bg).empty());
    show(label, "");
    // Emptying the text and setting it again while the stage is shown must give exactly the same
    // pixels.
    EXPECT_EQ(show(label, "文字ABC").data, shownLater.data);
}
