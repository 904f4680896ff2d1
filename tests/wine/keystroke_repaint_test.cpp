// One keystroke on the card: only the label's strip of the screen is painted again, by a
// bounded number of paints.
#include "tests/support/use_portrait_win.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/message_hooks_win.h"
#include "tests/wine/save_test_support_win.h"
#include "winapi/gdi_owner_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using save_support::ShownWindow;
using testing_support::Pixels;
using testing_support::pump;
using testing_support::readWindow;

namespace {

// Counts the paint messages of this thread's windows: the synchronous ones are sent, the
// queued ones are fetched from the queue. A paint is a WM_PAINT or a part painted at once
// into a DC (gdi::paintPartMessage).
class PaintCounter {
public:
    bool ok() const { return hooks_.ok(); }
    void reset() { counts_.clear(); }
    int count(HWND w, UINT message) const {
        auto it = counts_.find({w, message});
        return it == counts_.end() ? 0 : it->second;
    }
    int paints(HWND w) const { return count(w, WM_PAINT) + count(w, gdi::paintPartMessage()); }

private:
    void note(HWND w, UINT message) {
        if (message == WM_PAINT || message == WM_ERASEBKGND || message == WM_NCPAINT ||
            message == gdi::paintPartMessage()) {
            ++counts_[{w, message}];
        }
    }

    std::map<std::pair<HWND, UINT>, int> counts_;
    testing_support::MessageHooks hooks_{{
        [this](const CWPSTRUCT& m) { note(m.hwnd, m.message); },
        nullptr,
        [this](const MSG& m) { note(m.hwnd, m.message); },
    }};
};

RECT screenRect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

// Paints the screen over the card in a colour nothing on the card has, so that what is
// painted again afterwards shows.
constexpr COLORREF kMarker = RGB(255, 0, 255);

void markCard(HWND canvas) {
    // Drawn through the top window's own DC, which children do not clip, so that the mark
    // is where the window's own pictures are.
    HWND top = GetAncestor(canvas, GA_ROOT);
    RECT r = screenRect(canvas);
    MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&r), 2);
    HDC dc = GetDCEx(top, nullptr, DCX_CACHE);
    HBRUSH brush = CreateSolidBrush(kMarker);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    GdiFlush();
    ReleaseDC(top, dc);
    pump(100);
}

void typeKey(HWND edit, char c) {
    SetFocus(edit);
    SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
    pump(150);
}

struct Strip {
    int outsideRepainted = 0, insideLeftMarked = 0;
};

// Compares the card after a keystroke with the marker: the label's rectangle (canvas
// coordinates) must be painted afresh, everything else left as it was.
Strip compare(const Pixels& card, const RECT& label) {
    Strip s;
    for (int y = 0; y < card.height; ++y) {
        for (int x = 0; x < card.width; ++x) {
            const bool marked = card.at(x, y) == testing_support::rgb(kMarker);
            const POINT p{x, y};
            if (PtInRect(&label, p)) {
                s.insideLeftMarked += marked;
            } else {
                s.outsideRepainted += !marked;
            }
        }
    }
    return s;
}

RECT labelOnCanvas(HWND label, HWND canvas) {
    RECT r = screenRect(label);
    MapWindowPoints(HWND_DESKTOP, canvas, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

TEST(KeystrokeRepaint, PaintsOnlyTheLabelsStripWithBoundedPaints) {
    ShownWindow shown;
    ASSERT_TRUE(shown.ok);
    MainWindow& w = *shown;
    PaintCounter counter;
    ASSERT_TRUE(counter.ok());

    struct Case {
        const char* what;
        EditBox& edit;
        TransLabel& label;
        bool portrait;
    } cases[] = {
        {"name", w.nameEdit, w.nameLabel, false},
        {"skill note", w.skill1NoteEdit, w.skill1NoteLabel, false},
        {"name over a portrait", w.nameEdit, w.nameLabel, true},
        {"skill name over a portrait", w.skill1NameEdit, w.skill1NameLabel, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.portrait) {
            usePortrait(w, picture_files::blocksJpeg(305, 400, 16));
            pump(300);
        }
        typeKey(c.edit.hwnd(), 'A');
        markCard(w.cardCanvas.hwnd());

        counter.reset();
        typeKey(c.edit.hwnd(), 'B');
        Strip s =
            compare(readWindow(w.cardCanvas.hwnd()), labelOnCanvas(c.label.hwnd(), w.cardCanvas.hwnd()));
        EXPECT_EQ(s.outsideRepainted, 0) << "the card outside the label stays as it was";
        EXPECT_EQ(s.insideLeftMarked, 0) << "the label's whole strip is painted afresh";
        EXPECT_EQ(c.label.text(), "AB");

        // Each window beneath the label paints once; the label itself at once and again
        // when messages are next dispatched.
        EXPECT_EQ(counter.paints(w.hwnd()), 1) << "the window's background";
        EXPECT_LE(counter.paints(w.portraitBox.hwnd()), 1);
        EXPECT_EQ(counter.paints(w.cardCanvas.hwnd()), 1) << "the canvas composes once";
        for (HWND label = GetWindow(w.cardCanvas.hwnd(), GW_CHILD); label;
             label = GetWindow(label, GW_HWNDNEXT)) {
            EXPECT_LE(counter.paints(label), label == c.label.hwnd() ? 2 : 1);
        }

        SetWindowTextA(c.edit.hwnd(), "");
        pump(150);
    }
}
