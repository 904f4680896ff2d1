// The offset spinners: each arrow step changes the number box by one and moves its label
// to the base plus the box's offset, stopping exactly at 30 going up and at 0 going down.
#include "app/main_window_win.h"
#include "app/handlers/handlers_win.h"

#include "tests/wine/window_fixture_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testing_support::pump;

using Shown = testing_support::ShownMainWindow;

using testing_support::rectInParent;

// Holds references to one pair's number box, label and spinner. start.left is the base that the
// box's offset is added to, and the label's top, width and height must come out of every step
// unchanged.
struct PairControls {
    EditBox& box;
    TransLabel& label;
    Spin& spin;
    RECT start; // the label's rectangle in the layout
};

// Title maps to the title controls with base left 85 and width 146. Any other pair maps to the
// name controls with base left 45 and width 192, both 32 high.
PairControls controls(MainWindow& m, OffsetPair pair) {
    if (pair == OffsetPair::Title) {
        return {m.titleOffsetEdit, m.titleLabel, m.titleOffsetSpin, {85, 20, 85 + 146, 20 + 32}};
    }
    return {m.nameOffsetEdit, m.nameLabel, m.nameOffsetSpin, {45, 309, 45 + 192, 309 + 32}};
}

// Presses an arrow of the real up-down control with the mouse.
void clickArrow(Spin& spin, bool up) {
    // The press is centred across the control's client area, a quarter of the way down for the
    // upper arrow and three quarters down for the lower one. For a client area 40 high, that is y
    // 10 or y 30.
    RECT r;
    GetClientRect(spin.hwnd(), &r);
    const LPARAM at =
        MAKELPARAM((r.right - r.left) / 2, up ? (r.bottom - r.top) / 4 : (r.bottom - r.top) * 3 / 4);
    // Sends a button-down and then a button-up at the same point, so the control sees one whole
    // click.
    SendMessageA(spin.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(spin.hwnd(), WM_LBUTTONUP, 0, at);
    pump(30);
}

} // namespace

// Each case puts the label back at its base and sets the box text, then takes a single step. So no
// case depends on the one before it.
TEST(OffsetSpinners, OneStepFromEachText) {
    // direction 1 steps up and any other value steps down. left is base plus the new offset: "29
    // up" on Name gives 45 + 30 = 75, "007 up" gives 85 + 8 = 93, and "abc up" counts as 0 and
    // gives 86. "abc down" leaves the letters and the base 85. The far and wrapping cases only
    // show that left is held at ±32627 whatever the text.
    struct Case {
        const char* name;
        OffsetPair pair;
        std::string text;
        int direction;
        std::string after;
        int left;
    } cases[] = {
        {"30 up stops", OffsetPair::Title, "30", 1, "30", 85},
        {"30 up stops (name)", OffsetPair::Name, "30", 1, "30", 45},
        {"0 down stops", OffsetPair::Title, "0", -1, "0", 85},
        {"0 down stops (name)", OffsetPair::Name, "0", -1, "0", 45},
        {"0 up", OffsetPair::Title, "0", 1, "1", 86},
        {"0 up (name)", OffsetPair::Name, "0", 1, "1", 46},
        {"29 up reaches 30", OffsetPair::Name, "29", 1, "30", 75},
        {"30 down", OffsetPair::Title, "30", -1, "29", 114},
        {"45 up goes on", OffsetPair::Title, "45", 1, "46", 131},
        {"45 down", OffsetPair::Title, "45", -1, "44", 129},
        {"-3 down goes on", OffsetPair::Title, "-3", -1, "-4", 81},
        {"-3 up", OffsetPair::Title, "-3", 1, "-2", 83},
        {"letters up", OffsetPair::Title, "abc", 1, "1", 86},
        {"letters down keeps the letters", OffsetPair::Title, "abc", -1, "abc", 85},
        {"empty up", OffsetPair::Name, "", 1, "1", 46},
        {"empty down", OffsetPair::Name, "", -1, "", 45},
        {"leading zeros", OffsetPair::Title, "007", 1, "8", 93},
        {"leading space", OffsetPair::Title, " 12", -1, "11", 96},
        {"pasted full-width 12", OffsetPair::Title, "\xA3\xB1\xA3\xB2", 1, "13", 98},
        {"any other direction is down", OffsetPair::Title, "5", 0, "4", 89},
        {"direction 2 is down", OffsetPair::Title, "5", 2, "4", 89},
        {"far right is clamped", OffsetPair::Title, "40000", 1, "40001", 32627},
        {"far left is clamped", OffsetPair::Name, "-40000", -1, "-40001", -32627},
        {"largest wraps", OffsetPair::Title, "2147483647", 1, "-2147483648", -32627},
        {"smallest wraps", OffsetPair::Title, "-2147483648", -1, "2147483647", 32627},
    };
    Shown w;
    ASSERT_TRUE(w.ok);
    for (const Case& c : cases) {
        PairControls p = controls(*w.window, c.pair);
        // Moves the label back to its layout position so the expected left is relative to a known
        // base.
        p.label.setLeft(p.start.left);
        p.box.setText(c.text);
        onOffsetSpin(*w.window, c.pair, c.direction);
        EXPECT_EQ(p.box.text(), c.after) << c.name;
        // Checked in the parent's coordinates, where the layout rectangle is given.
        const RECT r = rectInParent(p.label.hwnd());
        EXPECT_EQ(r.left, c.left) << c.name;
        EXPECT_EQ(r.top, p.start.top) << c.name;
        EXPECT_EQ(r.right - r.left, p.start.right - p.start.left) << c.name;
        EXPECT_EQ(r.bottom - r.top, p.start.bottom - p.start.top) << c.name;
    }
}

// Typing "25" changes the box but leaves the label at 85. The next up step reads the typed text
// and moves it to 85 + 26 = 111, while the name pair keeps "0" and 45.
TEST(OffsetSpinners, TypingMovesNothingUntilTheNextStep) {
    Shown w;
    ASSERT_TRUE(w.ok);
    MainWindow& m = *w.window;
    SetFocus(m.titleOffsetEdit.hwnd());
    // Selects all of the box's text, so the typed characters replace the starting "0" instead of
    // adding to it.
    SendMessageA(m.titleOffsetEdit.hwnd(), EM_SETSEL, 0, -1);
    for (char ch : std::string("25")) {
        SendMessageA(m.titleOffsetEdit.hwnd(), WM_CHAR, static_cast<WPARAM>(ch), 0);
    }
    pump(30);
    ASSERT_EQ(m.titleOffsetEdit.text(), "25");
    EXPECT_EQ(m.titleLabel.left(), 85);
    onOffsetSpin(m, OffsetPair::Title, 1);
    EXPECT_EQ(m.titleOffsetEdit.text(), "26");
    EXPECT_EQ(m.titleLabel.left(), 111);
    EXPECT_EQ(m.nameLabel.left(), 45) << "the other pair stays";
    EXPECT_EQ(m.nameOffsetEdit.text(), "0");
}

// Starting from 0, 35 steps up stop at 30 (45 + 30 = 75). 35 steps down then stop at 0 (base 45),
// so the extra steps in each direction change nothing.
TEST(OffsetSpinners, StepsUpToThirtyAndBackToZero) {
    Shown w;
    ASSERT_TRUE(w.ok);
    MainWindow& m = *w.window;
    for (int i = 0; i < 35; ++i) {
        onOffsetSpin(m, OffsetPair::Name, 1);
    }
    EXPECT_EQ(m.nameOffsetEdit.text(), "30");
    EXPECT_EQ(m.nameLabel.left(), 75);
    for (int i = 0; i < 35; ++i) {
        onOffsetSpin(m, OffsetPair::Name, -1);
    }
    EXPECT_EQ(m.nameOffsetEdit.text(), "0");
    EXPECT_EQ(m.nameLabel.left(), 45);
}

// The real up-down controls, pressed with the mouse: the upper arrow steps up.
TEST(OffsetSpinners, UpperArrowStepsUpLowerArrowDown) {
    // Each pair gets its own fresh window, so its first click starts from offset 0. The three down
    // clicks from 2 reach 0 on the second, and the third is stopped there.
    for (OffsetPair pair : {OffsetPair::Title, OffsetPair::Name}) {
        Shown w;
        ASSERT_TRUE(w.ok);
        PairControls p = controls(*w.window, pair);
        const int base = p.start.left;
        clickArrow(p.spin, true);
        EXPECT_EQ(p.box.text(), "1");
        EXPECT_EQ(p.label.left(), base + 1);
        clickArrow(p.spin, true);
        clickArrow(p.spin, true);
        EXPECT_EQ(p.box.text(), "3");
        EXPECT_EQ(p.label.left(), base + 3);
        clickArrow(p.spin, false);
        EXPECT_EQ(p.box.text(), "2");
        EXPECT_EQ(p.label.left(), base + 2);
        clickArrow(p.spin, false);
        clickArrow(p.spin, false);
        clickArrow(p.spin, false);
        EXPECT_EQ(p.box.text(), "0") << "stops at 0";
        EXPECT_EQ(p.label.left(), base);
    }
}

// The offset boxes take digits and '-' only; the editing keys still work in them.
TEST(OffsetSpinners, OnlyDigitsAndMinusAreTyped) {
    Shown w;
    ASSERT_TRUE(w.ok);
    // From "a1-b2 ." only "1-2" gets in. The Chinese character is refused, and the backspace still
    // removes the "2", which leaves "1-".
    HWND edit = w.window->titleOffsetEdit.hwnd();
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (char ch : std::string("a1-b2 .")) {
        SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(ch), 0);
    }
    SendMessageW(edit, WM_CHAR, 0x5173, 0); // a Chinese character
    SendMessageA(edit, WM_CHAR, VK_BACK, 0);
    pump(30);
    EXPECT_EQ(w.window->titleOffsetEdit.text(), "1-");
}
