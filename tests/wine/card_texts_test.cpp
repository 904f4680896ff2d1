// The card texts: what is typed in the six boxes shows in their labels on the card.
#include "tests/support/sample_cards_win.h"
#include "tests/wine/window_fixture_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace testing_support;

// Each of the six edit boxes is paired with the label it feeds, and setting a box's text must
// leave exactly the same bytes in that label.
TEST(CardTexts, EachBoxFeedsItsLabel) {
    ShownMainWindow shown;
    ASSERT_TRUE(shown.ok);
    MainWindow& w = *shown;
    struct Pair {
        EditBox& edit;
        TransLabel& label;
    } pairs[] = {{w.titleEdit, w.titleLabel},           {w.nameEdit, w.nameLabel},
                 {w.skill1NameEdit, w.skill1NameLabel}, {w.skill1NoteEdit, w.skill1NoteLabel},
                 {w.skill2NameEdit, w.skill2NameLabel}, {w.skill2NoteEdit, w.skill2NoteLabel}};
    int i = 0;
    for (Pair& p : pairs) {
        // The text carries a CRLF, an ampersand and a trailing space, so any trimming, line-break
        // change or prefix handling in the label would show as a mismatch; the third pass, for
        // example, sets "文本3\r\n&x ".
        std::string text = "文本" + std::to_string(++i) + "\r\n&x ";
        p.edit.setText(text);
        EXPECT_EQ(p.label.text(), text) << "byte for byte, untrimmed";
    }
    // Typing one character at a time keeps the label in step.
    SetWindowTextA(w.titleEdit.hwnd(), "");
    SetFocus(w.titleEdit.hwnd());
    for (char c : std::string("abc")) {
        // WM_CHAR is sent straight to the edit control, one message per character, so the label
        // must follow each keystroke and not only a whole-text set.
        SendMessageA(w.titleEdit.hwnd(), WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    EXPECT_EQ(w.titleLabel.text(), "abc");
    // A backspace sent as WM_CHAR removes the last character, taking the label from "abc" to "ab".
    SendMessageA(w.titleEdit.hwnd(), WM_CHAR, VK_BACK, 1);
    EXPECT_EQ(w.titleLabel.text(), "ab");
    // Typing in a note box, line break included.
    SetFocus(w.skill2NoteEdit.hwnd());
    // The "\r" is the Enter key inside the note box, so the label is compared with the box's own
    // text rather than with a literal.
    for (char c : std::string("x\ry")) {
        SendMessageA(w.skill2NoteEdit.hwnd(), WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    EXPECT_EQ(w.skill2NoteLabel.text(), w.skill2NoteEdit.text());
    EXPECT_EQ(w.skill2NoteLabel.text().substr(0, 1), "x");
}

// The canvas is read before and after the name is typed; every pixel that changed must fall inside
// the name label's rectangle.
TEST(CardTexts, TypedTextShowsOnTheCardAndEmptyingRestoresIt) {
    ShownMainWindow shown;
    ASSERT_TRUE(shown.ok);
    MainWindow& w = *shown;
    pump(200);
    Pixels before = readWindow(w.cardCanvas.hwnd());
    SetWindowTextA(w.nameEdit.hwnd(), sample_cards::lamplighter().name.c_str());
    pump(200);
    Pixels typed = readWindow(w.cardCanvas.hwnd());
    int changed = 0, outside = 0;
    // The same design rectangle as the name label's place in TheSixLabelsAsLaidOut, passed through
    // onScreen to get canvas pixels at the window's scale.
    const RECT name = onScreen(w, {45, 309, 45 + 192, 309 + 32});
    for (int y = 0; y < typed.height; ++y) {
        for (int x = 0; x < typed.width; ++x) {
            if (typed.at(x, y) != before.at(x, y)) {
                ++changed;
                bool inName = x >= name.left && x < name.right && y >= name.top && y < name.bottom;
                outside += !inName;
            }
        }
    }
    // More than 50 changed pixels shows the name was actually drawn, not just a stray pixel or
    // two.
    EXPECT_GT(changed, 50) << "the name shows on the card";
    EXPECT_EQ(outside, 0) << "only inside the name label";
    SetWindowTextA(w.nameEdit.hwnd(), "");
    pump(200);
    // Emptying the box must bring back the very pixels read before, so the label leaves nothing of
    // its old text behind.
    EXPECT_EQ(readWindow(w.cardCanvas.hwnd()).data, before.data) << "the card beneath shows again";
}

// The six labels as the layout makes them, on the canvas.
TEST(CardTexts, TheSixLabelsAsLaidOut) {
    ShownMainWindow shown;
    ASSERT_TRUE(shown.ok);
    MainWindow& w = *shown;
    struct Expected {
        TransLabel& label;
        RECT place; // left, top, right, bottom on the canvas
        const char* face;
        int height, weight;
        COLORREF colour;
        int horizontal, vertical;
        bool wrap;
    } expected[] = {
        {w.titleLabel, {85, 20, 231, 52}, "宋体", 12, 400, RGB(255, 255, 255), 0, 1, false},
        {w.nameLabel, {45, 309, 237, 341}, "楷体_GB2312", 35, 700, RGB(255, 255, 255), 0, 1, false},
        {w.skill1NameLabel, {33, 364, 103, 390}, "黑体", 20, 400, RGB(255, 255, 255), 0, 1, false},
        {w.skill2NameLabel, {32, 413, 102, 439}, "黑体", 20, 400, RGB(255, 255, 255), 0, 1, false},
        {w.skill1NoteLabel, {75, 364, 319, 425}, "宋体-PUA", 14, 700, RGB(0, 0, 0), 0, 1, true},
        {w.skill2NoteLabel, {75, 411, 319, 482}, "宋体-PUA", 14, 700, RGB(0, 0, 0), 0, 1, true},
    };
    for (const Expected& e : expected) {
        const LOGFONTA lf = testing_support::fontOf(e.label);
        SCOPED_TRACE(lf.lfFaceName);
        RECT r;
        GetWindowRect(e.label.hwnd(), &r);
        // Passing the RECT as two POINTs converts both corners from screen to canvas client
        // coordinates.
        MapWindowPoints(HWND_DESKTOP, w.cardCanvas.hwnd(), reinterpret_cast<POINT*>(&r), 2);
        const RECT place = onScreen(w, e.place);
        EXPECT_TRUE(EqualRect(&r, &place)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        EXPECT_STREQ(lf.lfFaceName, e.face);
        // In a LOGFONT a negative height asks for a character height rather than a cell height, so
        // the table's positive values are compared negated.
        EXPECT_EQ(lf.lfHeight, -e.height);
        EXPECT_EQ(lf.lfWeight, e.weight);
        EXPECT_EQ(lf.lfWidth, 0);
        EXPECT_EQ(lf.lfEscapement, 0);
        EXPECT_EQ(lf.lfOrientation, 0);
        EXPECT_FALSE(lf.lfItalic || lf.lfUnderline || lf.lfStrikeOut);
        EXPECT_EQ(e.label.textColour(), e.colour);
        EXPECT_EQ(e.label.horizontalAlignment(), e.horizontal);
        EXPECT_EQ(e.label.verticalAlignment(), e.vertical);
        EXPECT_EQ(e.label.wordWrap(), e.wrap);
        EXPECT_EQ(e.label.effect(), 0);
        EXPECT_EQ(e.label.text(), "");
    }
}

// skill1NameLabel reaches under skill1NoteLabel: when the lower one changes, the card
// beneath is drawn afresh there, and the upper one must draw its text again over it.
TEST(CardTexts, OverlappingLabelsBothShowWhenTheLowerChanges) {
    ShownMainWindow shown;
    ASSERT_TRUE(shown.ok);
    MainWindow& w = *shown;
    // This is where skill1NameLabel {33,364,103,390} meets skill1NoteLabel {75,364,319,425}: left
    // 75, right 103, top 364, bottom 390.
    const RECT overlap = onScreen(w, {75, 364, 103, 390}); // on the canvas
    auto settle = [&](EditBox& edit, const char* text) {
        edit.setText(text);
        pump(300);
        return readWindow(w.cardCanvas.hwnd());
    };
    // The canvas with every box empty is the baseline that inkOf compares against.
    const Pixels card = readWindow(w.cardCanvas.hwnd());
    // Where a text alone changes the card in the overlap.
    auto inkOf = [&](const Pixels& p) {
        std::vector<bool> ink(static_cast<size_t>(p.width) * p.height);
        int n = 0;
        for (int y = overlap.top; y < overlap.bottom; ++y) {
            for (int x = overlap.left; x < overlap.right; ++x) {
                // The assignment stores whether the pixel differs and adds that bool, 0 or 1, to
                // n, so one step marks and counts the ink; only the overlap of the full-canvas
                // vector is filled.
                n += ink[static_cast<size_t>(y) * p.width + x] = p.at(x, y) != card.at(x, y);
            }
        }
        return std::make_pair(ink, n);
    };

    for (const char* name : {"田田田田田田", "日日日日日日日"}) {
        SCOPED_TRACE(name);
        // The note is emptied first so that nameAlone differs from the baseline by the name's text
        // alone.
        settle(w.skill1NoteEdit, "");
        const Pixels nameAlone = settle(w.skill1NameEdit, name);
        const auto [nameInk, nameCount] = inkOf(nameAlone);
        ASSERT_GT(nameCount, 10) << "the name runs under the note label";
        settle(w.skill1NameEdit, "");
        const Pixels noteAlone = settle(w.skill1NoteEdit, "田田田田田田田田");
        const auto [noteInk, noteCount] = inkOf(noteAlone);
        ASSERT_GT(noteCount, 20) << "the note's text shows at the left of its label";

        // Setting the name while the note is showing puts both texts in the overlap at once, to be
        // compared against each text drawn alone.
        const Pixels both = settle(w.skill1NameEdit, name);
        int noteLost = 0, nameLost = 0;
        for (int y = overlap.top; y < overlap.bottom; ++y) {
            for (int x = overlap.left; x < overlap.right; ++x) {
                const size_t i = static_cast<size_t>(y) * both.width + x;
                // Pixels inked by both texts are skipped, because either text could fairly be on
                // top there.
                if (noteInk[i] && !nameInk[i]) {
                    noteLost += both.at(x, y) != noteAlone.at(x, y);
                } else if (nameInk[i] && !noteInk[i]) {
                    nameLost += both.at(x, y) != nameAlone.at(x, y);
                }
            }
        }
        EXPECT_EQ(noteLost, 0) << "the note's text where the name does not touch it";
        EXPECT_EQ(nameLost, 0) << "the name's text where the note does not touch it";
    }
}
