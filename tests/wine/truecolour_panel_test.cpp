// The picture panel's window handling: subclassing, colours, tooltips, moves.
#include "truecolour/true_colour_panel_win.h"
#include "truecolour/module_win.h"
#include "tests/wine/truecolour_fixture_win.h"

#include <commctrl.h>

#include <gtest/gtest.h>

namespace {

using namespace tc_test;

// Reads the window's current procedure, the value that a subclass replaces.
WNDPROC procedureOf(HWND w) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC)); }
// A window property as an integer; an absent property reads as 0.
INT_PTR prop(HWND w, const char* name) { return reinterpret_cast<INT_PTR>(GetPropA(w, name)); }

// Attaching the same window twice, then a second panel under the same parent, must leave the saved
// originals equal to the procedures read before any attach.
TEST(TrueColourPanel, AWindowIsSubclassedOnce) {
    PlainWindow parent(RGB(0, 128, 0));
    HWND a = parent.child(10, 10, 100, 100);
    HWND b = parent.child(150, 10, 100, 100);
    const WNDPROC parentOriginal = procedureOf(parent.hwnd());
    const WNDPROC childOriginal = procedureOf(a);

    TrueColourPanel panel;
    panel.attachToWindow(a);
    panel.attachToWindow(a);
    TrueColourPanel other;
    other.attachToWindow(b);

    EXPECT_EQ(procedureOf(a), &pictureWindowProc);
    EXPECT_EQ(prop(a, "PngControl_WndProc"), reinterpret_cast<INT_PTR>(childOriginal));
    EXPECT_EQ(procedureOf(parent.hwnd()), &parentWindowProc);
    EXPECT_EQ(prop(parent.hwnd(), "PngControl_WndProc"), reinterpret_cast<INT_PTR>(parentOriginal));
    // Type 2 marks a picture panel; the later tests use 4 for text-input controls and 3 for
    // state-image controls.
    EXPECT_EQ(prop(a, "PngControl_Type"), 2);
    char text[64] = {};
    GetWindowTextA(a, text, sizeof text);
    EXPECT_STREQ(text, kPictureWindowText);
    // The test requires the panel to lose WS_CLIPSIBLINGS and gain WS_EX_TRANSPARENT, and the
    // parent to lack WS_CLIPCHILDREN.
    EXPECT_FALSE(GetWindowLongPtrA(a, GWL_STYLE) & WS_CLIPSIBLINGS);
    EXPECT_TRUE(GetWindowLongPtrA(a, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
    EXPECT_FALSE(GetWindowLongPtrA(parent.hwnd(), GWL_STYLE) & WS_CLIPCHILDREN);

    // A typed control that was never subclassed stays so when a child of it is prepared.
    HWND typed = parent.child(300, 10, 60, 60);
    // Typing the middle window 4 without subclassing it checks that preparing its child leaves a
    // typed parent's procedure alone.
    SetPropA(typed, "PngControl_Type", reinterpret_cast<HANDLE>(4));
    const WNDPROC typedOriginal = procedureOf(typed);
    HWND inner = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, typed, nullptr, nullptr, nullptr);
    TrueColourPanel third;
    third.attachToWindow(inner);
    EXPECT_EQ(procedureOf(typed), typedOriginal);
    EXPECT_EQ(prop(typed, "PngControl_WndProc"), 0);
    EXPECT_EQ(procedureOf(inner), &pictureWindowProc);

    // A window already subclassed as a parent keeps that procedure when attached itself.
    TrueColourPanel fourth;
    // The parent was already subclassed as a parent when a and b were attached.
    fourth.attachToWindow(parent.hwnd());
    EXPECT_EQ(procedureOf(parent.hwnd()), &parentWindowProc);
    // The type is set to 2 even though the procedure stays parentWindowProc.
    EXPECT_EQ(prop(parent.hwnd(), "PngControl_Type"), 2);
}

// Both a null handle and a destroyed handle fail prepareWindow, and attaching either one leaves
// the panel bound to a.
TEST(TrueColourPanel, PrepareWindowRefusesWhatIsNoWindow) {
    PlainWindow parent(RGB(0, 0, 0));
    HWND a = parent.child(0, 0, 10, 10);
    TrueColourPanel panel;
    ASSERT_TRUE(panel.prepareWindow(a));
    HWND gone = parent.child(0, 0, 10, 10);
    DestroyWindow(gone);
    for (HWND notAWindow : {static_cast<HWND>(nullptr), gone}) {
        EXPECT_FALSE(panel.prepareWindow(notAWindow));
        panel.attachToWindow(notAWindow);
        EXPECT_EQ(panel.getWindow(), a);
    }
    // The handle value 1 is not a window, so create returns null and the binding is kept.
    EXPECT_EQ(panel.create(reinterpret_cast<HWND>(1), 0, 0, 10, 10), nullptr);
    EXPECT_EQ(panel.getWindow(), a);
    // prepareWindow binds without making a picture panel.
    EXPECT_EQ(prop(a, "PngControl_Type"), 0);
    // isValid follows the bound window, and copy carries the binding over.
    EXPECT_TRUE(panel.isValid());
    EXPECT_EQ(panel.copy()->getWindow(), a);
}

// The parent's previous procedure, recording what reaches it.
UINT lastSeen = 0;
// Answers every control-colour message from WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC, the scroll
// bar's included, with the white stock brush and records which one arrived, so a test can tell
// whether parentWindowProc forwarded it.
LRESULT CALLBACK recordingProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        lastSeen = message;
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    return DefWindowProcA(w, message, wParam, lParam);
}

TEST(TrueColourPanel, ControlColoursOfTypedControlsAreTransparent) {
    PlainWindow parent(RGB(0, 0, 0));
    // The procedure is replaced before attaching, so recordingProc is the original that
    // parentWindowProc saves and forwards to.
    SetWindowLongPtrA(parent.hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recordingProc));
    HWND panelWindow = parent.child(0, 0, 50, 50);
    HWND untyped = parent.child(60, 0, 50, 50);
    HWND textInput = parent.child(120, 0, 50, 50);
    TrueColourPanel panel;
    panel.attachToWindow(panelWindow);
    // Type 4 and a stored text colour make textInput a typed control.
    SetPropA(textInput, "PngControl_Type", reinterpret_cast<HANDLE>(4));
    SetPropA(textInput, "PngControl_TextColor", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(RGB(1, 2, 3))));

    struct Case {
        HWND control;
        UINT message;
        bool reachesPrevious;
        COLORREF textColour; // what the DC ends with
    };
    // A distinctive colour set before each message shows whether the handler changed the DC's text
    // colour.
    const COLORREF unchanged = RGB(9, 9, 9);
    const Case cases[] = {
        {untyped, WM_CTLCOLORSTATIC, true, unchanged},   {untyped, WM_CTLCOLOREDIT, true, unchanged},
        {panelWindow, WM_CTLCOLORSTATIC, false, unchanged}, {panelWindow, WM_CTLCOLORBTN, false, unchanged},
        {textInput, WM_CTLCOLOREDIT, false, RGB(1, 2, 3)}, {textInput, WM_CTLCOLORDLG, false, RGB(1, 2, 3)},
    };
    HDC dc = CreateCompatibleDC(nullptr);
    for (const Case& c : cases) {
        lastSeen = 0;
        // Reset before each case, so a transparent mode left by an earlier case cannot make the
        // check pass.
        SetBkMode(dc, OPAQUE);
        SetTextColor(dc, unchanged);
        // As in real control-colour messages, wParam carries the DC and lParam carries the
        // control.
        LRESULT brush = SendMessageA(parent.hwnd(), c.message, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(c.control));
        // When the message is forwarded, the previous brush comes back and the DC is untouched;
        // when it is handled, the null brush and transparent mode let the background show, and
        // nothing reaches the previous procedure.
        if (c.reachesPrevious) {
            EXPECT_EQ(lastSeen, c.message);
            EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH)));
            EXPECT_EQ(GetBkMode(dc), OPAQUE);
        } else {
            EXPECT_EQ(lastSeen, 0u);
            EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
            EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
        }
        // Only the typed control gets its stored text colour; the picture panel's DC keeps the
        // colour it had.
        EXPECT_EQ(GetTextColor(dc), c.textColour);
    }
    // The scroll bar's colour message is not in the row: it always reaches the previous one.
    lastSeen = 0;
    SendMessageA(parent.hwnd(), WM_CTLCOLORSCROLLBAR, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(panelWindow));
    EXPECT_EQ(lastSeen, static_cast<UINT>(WM_CTLCOLORSCROLLBAR));
    DeleteDC(dc);
}

// setToolTip creates one shared tooltip window on first use, and a second call on the same panel
// updates the tool's text rather than adding another tool.
TEST(TrueColourPanel, SetToolTipTwiceAddsOnceThenUpdates) {
    PlainWindow parent(RGB(0, 0, 0));
    TrueColourPanel panel;
    panel.attachToWindow(parent.child(10, 10, 80, 40));
    panel.setToolTip("first");
    ASSERT_NE(sharedToolTipWindow, nullptr);
    const HWND shared = sharedToolTipWindow;
    panel.setToolTip("second", false);
    EXPECT_EQ(sharedToolTipWindow, shared);
    EXPECT_EQ(SendMessageA(shared, TTM_GETTOOLCOUNT, 0, 0), 1);
    // The panel's Orvane_ToolTips property shows that its tool was added.
    EXPECT_EQ(panel.getProperty("Orvane_ToolTips"), 1);

    char text[80] = {};
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = panel.getWindow();
    // The panel's window together with uId 0 names the tool the panel added.
    info.uId = 0;
    info.lpszText = text;
    SendMessageA(shared, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(text, "second");
    ASSERT_TRUE(SendMessageA(shared, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)));
    // Added with the first call's arguments: at the cursor, over the client rectangle then.
    EXPECT_EQ(info.uFlags & TTF_CENTERTIP, 0u);
    EXPECT_TRUE(info.uFlags & TTF_SUBCLASS);
    // The rectangle is the panel's 80 by 40 client area in client coordinates.
    EXPECT_EQ(info.rect.right, 80);
    EXPECT_EQ(info.rect.bottom, 40);

    // A second panel shares the window and adds its own tool.
    TrueColourPanel other;
    other.attachToWindow(parent.child(100, 10, 30, 30));
    other.setToolTip("other", false);
    EXPECT_EQ(sharedToolTipWindow, shared);
    EXPECT_EQ(SendMessageA(shared, TTM_GETTOOLCOUNT, 0, 0), 2);
}

// Each case starts from a fresh child at 10,20 sized 30 by 40; an empty optional keeps the current
// value, and a given value, even 0, replaces it.
TEST(TrueColourPanel, MoveKeepsWhatIsOmitted) {
    PlainWindow parent(RGB(0, 0, 0));
    struct Case {
        std::optional<int> x, y, w, h;
        RECT expected; // in the parent's client coordinates
    };
    const Case cases[] = {
        {5, {}, {}, {}, {5, 20, 5 + 30, 20 + 40}},
        {{}, {}, 70, {}, {10, 20, 10 + 70, 20 + 40}},
        {0, 0, {}, {}, {0, 0, 30, 40}},       // a given 0 is a 0
        {{}, 0, {}, 0, {10, 0, 10 + 30, 0}},  // each axis on its own
        {{}, {}, {}, {}, {10, 20, 10 + 30, 20 + 40}},
        {1, 2, 3, 4, {1, 2, 4, 6}},
    };
    for (const Case& c : cases) {
        TrueColourPanel panel;
        HWND w = parent.child(10, 20, 30, 40);
        panel.attachToWindow(w);
        panel.move(c.x, c.y, c.w, c.h);
        RECT r;
        GetWindowRect(w, &r);
        // The two corners are mapped from screen coordinates into the parent's client area to
        // match the expected rectangles.
        MapWindowPoints(HWND_DESKTOP, parent.hwnd(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_TRUE(EqualRect(&r, &c.expected))
            << r.left << "," << r.top << "," << r.right << "," << r.bottom << " wanted " << c.expected.left << ","
            << c.expected.top << "," << c.expected.right << "," << c.expected.bottom;
        // Each child is destroyed, so the panels of later cases do not overlap it.
        DestroyWindow(w);
    }
}

// A panel's window with a border still has its border drawn when the card around it is
// repainted; one without has nothing there to draw.
TEST(TrueColourPanel, ABorderIsRepaintedWithThePanel) {
    const COLORREF green = RGB(0, 128, 0);
    PlainWindow parent(green);
    // WS_BORDER puts a one-pixel non-client frame around a 58 by 58 client area.
    HWND bordered = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 60, 60,
                                    parent.hwnd(), nullptr, nullptr, nullptr);
    TrueColourPanel panel;
    panel.attachToWindow(bordered);
    // The parent's background over the whole card, the border's place included, then
    // every window repainted frame and all.
    RedrawWindow(parent.hwnd(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME | RDW_UPDATENOW | RDW_ERASENOW);
    pump();
    // The corner pixel and the middle of the right edge fall on the border, and the centre falls
    // on the client area.
    const Pixels p = readWindow(bordered);
    EXPECT_NE(p.rgb(0, 0), testing_support::rgb(green));
    EXPECT_NE(p.rgb(p.width - 1, p.height / 2), testing_support::rgb(green));
    EXPECT_EQ(p.rgb(p.width / 2, p.height / 2), testing_support::rgb(green)); // the client shows the card beneath
    DestroyWindow(bordered);
}

} // namespace

namespace {

// Counts WM_COMMAND messages that reach the parent's previous procedure; every case expects
// exactly one, so the panel must forward each message once.
UINT commandsSeen = 0;
LRESULT CALLBACK countCommands(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        ++commandsSeen;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}

// True when the window has a non-empty update region pending, the sign that it was invalidated;
// FALSE asks only for the rectangle, without an erase.
bool hasUpdate(HWND w) {
    RECT r{};
    return GetUpdateRect(w, &r, FALSE) && !IsRectEmpty(&r);
}

// A text-input control (type 4) is repainted with its parent's content changes; other
// controls and other notifications are only passed on.
TEST(TrueColourPanel, TextInputControlsRepaintOnTheirChanges) {
    PlainWindow parent(RGB(0, 0, 0));
    // Set before attaching, so parentWindowProc forwards to countCommands.
    SetWindowLongPtrA(parent.hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&countCommands));
    HWND panelWindow = parent.child(0, 0, 40, 40);
    TrueColourPanel panel;
    panel.attachToWindow(panelWindow);
    HWND textInput = parent.child(50, 0, 40, 40);
    HWND plain = parent.child(100, 0, 40, 40);
    SetPropA(textInput, "PngControl_Type", reinterpret_cast<HANDLE>(4));
    struct Case {
        HWND control;
        UINT code;
        bool repainted;
    };
    const Case cases[] = {
        {textInput, EN_CHANGE, true},  {textInput, EN_HSCROLL, true}, {textInput, EN_VSCROLL, true},
        {textInput, EN_SETFOCUS, false}, {plain, EN_CHANGE, false},
    };
    for (const Case& c : cases) {
        // Pumping first lets earlier invalidations paint, so each case starts with no update
        // pending, which the assertion checks.
        pump(50);
        ASSERT_FALSE(hasUpdate(c.control));
        commandsSeen = 0;
        // Built the way an edit control sends it: the notification code in the high word of wParam
        // and the control in lParam.
        SendMessageA(parent.hwnd(), WM_COMMAND, MAKEWPARAM(0, c.code), reinterpret_cast<LPARAM>(c.control));
        EXPECT_EQ(hasUpdate(c.control), c.repainted) << std::hex << c.code;
        EXPECT_EQ(commandsSeen, 1u);
    }
}

// A state-image control (type 3) composes its state's image over its cache at custom draw.
TEST(TrueColourPanel, StateImageControlsComposeTheirStateImageAtCustomDraw) {
    PlainWindow parent(RGB(0, 0, 0));
    HWND panelWindow = parent.child(0, 0, 40, 40);
    TrueColourPanel panel;
    panel.attachToWindow(panelWindow);
    HWND control = parent.child(60, 60, 40, 40);
    // The new child paints before its properties are set.
    pump(100);
    SetPropA(control, "PngControl_Type", reinterpret_cast<HANDLE>(3));
    SetPropA(control, "PngControl_BackType", reinterpret_cast<HANDLE>(1));
    HDC screen = GetDC(nullptr);
    // A fresh compatible bitmap is black, so a compose that never happened would show black rather
    // than a state colour.
    HBITMAP cache = CreateCompatibleBitmap(screen, 40, 40); // black
    ReleaseDC(nullptr, screen);
    SetPropA(control, "PngControl_CacheBitmap", cache);
    struct State {
        INT_PTR drawState;
        const char* property;
        uint32_t colour;
    };
    const State states[] = {
        {0, "PngControl_NormalImage", 0x0000FF}, {1, "PngControl_OverlImage", 0x00FF00},
        {2, "PngControl_DownImage", 0xFF0000},   {3, "PngControl_DisableImage", 0xFFFFFF},
    };
    std::vector<GpBitmap*> images;
    for (const State& s : states) {
        GpBitmap* image = nullptr;
        // Stride 0 with a null scan0 makes GDI+ allocate the 4 by 4 pixels, which are then cleared
        // to the state's colour, fully opaque.
        gp::GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &image);
        GpGraphics* g = nullptr;
        gp::GdipGetImageGraphicsContext(image, &g);
        gp::GdipGraphicsClear(g, 0xFF000000 | s.colour);
        gp::GdipDeleteGraphics(g);
        SetPropA(control, s.property, image);
        images.push_back(image);
    }
    // States 0 to 3 each have an image, while state 7 has none, so its expected colour falls back
    // to the normal image's blue.
    for (INT_PTR drawState : {0, 1, 2, 3, 7}) {
        SetPropA(control, "Orvane_DrawState", reinterpret_cast<HANDLE>(drawState));
        // Only the header is sent, with the control as hwndFrom; the read-back below expects the
        // compose to follow from this message alone.
        NMHDR header{control, 0, static_cast<UINT>(NM_CUSTOMDRAW)};
        SendMessageA(parent.hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        pump(50);
        uint32_t expected = states[drawState <= 3 ? drawState : 0].colour;
        EXPECT_EQ(readWindow(control).rgb(20, 20), expected) << "state " << drawState;
    }
    // With no image for its state, the normal one is taken.
    RemovePropA(control, "PngControl_DownImage");
    // State 2 now has no image property, so the compose must fall back to the normal image's blue.
    SetPropA(control, "Orvane_DrawState", reinterpret_cast<HANDLE>(2));
    NMHDR header{control, 0, static_cast<UINT>(NM_CUSTOMDRAW)};
    SendMessageA(parent.hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    pump(50);
    EXPECT_EQ(readWindow(control).rgb(20, 20), 0x0000FFu);
    // The images are disposed only after the last compose, because the control's properties still
    // point at them.
    for (GpBitmap* image : images) {
        gp::GdipDisposeImage(image);
    }
}

} // namespace
