/*
 * Turns mouse gestures on the card and the card menu's items into a new portrait framing, which
 * goes to document.setFraming. onCardMouse sees each message before its window does; the wheel
 * zooms about the pointer, a left-drag pans and a double-click restores. Screen distances are
 * converted to the card's 96-dpi units before zoomView or panView gets them. One static DragState
 * is shared by every call and holds the drag flag, the last pointer position and the unused wheel
 * delta. A drag pans only after a WM_LBUTTONDOWN inside the picture has set the flag.
 */
#include "app/handlers/portrait_view_win.h"

#include "app/main_window_win.h"
#include "card/model/card_layout.h"
#include "pictures/picture_view.h"

#include <windowsx.h>

#include <cmath>

namespace {

struct DragState {
    bool dragging = false;
    POINT last{};
    // Keeps the remainder below WHEEL_DELTA so that small deltas add up to whole notches.
    int wheelRest = 0; // part of a notch from a fine-grained wheel
};
// A function-local static, so there is one gesture state for the whole program.
DragState& drag() {
    static DragState state;
    return state;
}

RECT portraitRect(const MainWindow& window) {
    RECT r{};
    GetWindowRect(window.portraitBox.hwnd(), &r);
    return r;
}

// The portrait box at the card's own scale, where the card's framing is measured.
constexpr PictureSize kBox{kPortraitBox.width, kPortraitBox.height};

const PictureView& framing(const MainWindow& window) {
    return window.document.card().portrait.view;
}

bool onCard(const MainWindow& window, HWND w) {
    const HWND canvas = window.cardCanvas.hwnd();
    return w == canvas || IsChild(canvas, w) || w == window.portraitBox.hwnd();
}

bool inPortrait(const MainWindow& window, POINT screen) {
    const RECT r = portraitRect(window);
    return PtInRect(&r, screen) != FALSE;
}

POINT screenPoint(const MSG& msg) {
    // Wheel messages already carry screen coordinates, while other mouse messages carry client
    // coordinates of msg.hwnd.
    POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (msg.message != WM_MOUSEWHEEL) {
        ClientToScreen(msg.hwnd, &p);
    }
    return p;
}

bool onWheel(MainWindow& window, const MSG& msg) {
    const POINT at = screenPoint(msg);
    if (!window.portraitBox.hasBitmap() || !inPortrait(window, at) || !onCard(window, WindowFromPoint(at))) {
        return false;
    }
    DragState& state = drag();
    // Example: three deltas of 40 reach 120, giving one notch and a rest of 0. A delta of -200
    // gives -1 notch, because the division truncates toward zero, and leaves a rest of -80.
    state.wheelRest += GET_WHEEL_DELTA_WPARAM(msg.wParam);
    const int notches = state.wheelRest / WHEEL_DELTA;
    state.wheelRest -= notches * WHEEL_DELTA;
    if (notches != 0) {
        // Two notches zoom by kZoomStep squared, and negative notches zoom by its inverse.
        zoomPortraitAt(window, std::pow(kZoomStep, notches), at);
    }
    // Taken even when no whole notch has built up, so the window under the pointer never sees part
    // of a notch.
    return true;
}

// Screen pixels to the card's own: the framing is measured on the 96-dpi box.
double toCard(const MainWindow& window, double pixels) {
    // Example: 30 screen pixels on a 144-dpi window become 20 card pixels.
    return pixels * kCardDpi / window.dpi();
}

} // namespace

void zoomPortraitAt(MainWindow& window, double factor, POINT screen) {
    const RECT r = portraitRect(window);
    // The pointer's offset from the box's top-left corner, in card units.
    window.document.setFraming(zoomView(framing(window), window.portraitBox.naturalSize(), kBox, factor,
                                        toCard(window, screen.x - r.left), toCard(window, screen.y - r.top)));
}

void zoomPortrait(MainWindow& window, double factor) {
    const RECT r = portraitRect(window);
    // The integer midpoint of the box's screen rectangle.
    zoomPortraitAt(window, factor, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void panPortrait(MainWindow& window, int dx, int dy) {
    window.document.setFraming(panView(framing(window), window.portraitBox.naturalSize(), kBox,
                                       toCard(window, dx), toCard(window, dy)));
}

void restorePortrait(MainWindow& window) {
    // A default view, which is the picture stretched over the box.
    window.document.setFraming(PictureView{});
}

bool onCardMouse(MainWindow& window, const MSG& msg) {
    DragState& state = drag();
    switch (msg.message) {
    case WM_MOUSEWHEEL:
        return onWheel(window, msg);
    case WM_LBUTTONDOWN:
        // Only where the picture shows: a press on the frame around it is not a grab.
        if (!onCard(window, msg.hwnd) || !window.portraitBox.hasBitmap() ||
            !inPortrait(window, screenPoint(msg))) {
            return false;
        }
        state.dragging = true;
        // Screen coordinates keep the deltas comparable whichever card window sends the next move.
        state.last = screenPoint(msg);
        // With the capture, moves keep arriving after the pointer leaves the box.
        SetCapture(msg.hwnd);
        return true;
    case WM_MOUSEMOVE:
        if (!state.dragging) {
            return false;
        }
        if (!(msg.wParam & MK_LBUTTON) || !onCard(window, GetCapture())) {
            state.dragging = false; // the button went up, or the capture was taken, unseen
            return false;
        } else {
            const POINT now = screenPoint(msg);
            // The delta since the previous move, after which last advances, so each pixel of
            // motion pans once.
            const int dx = now.x - state.last.x, dy = now.y - state.last.y;
            state.last = now;
            if (dx != 0 || dy != 0) {
                panPortrait(window, dx, dy);
            }
        }
        return true;
    case WM_LBUTTONUP:
        if (!state.dragging) {
            return false;
        }
        state.dragging = false;
        ReleaseCapture();
        return true;
    case WM_LBUTTONDBLCLK:
        // Anywhere on the card, not only over the picture.
        if (!onCard(window, msg.hwnd)) {
            return false;
        }
        restorePortrait(window);
        return true;
    default:
        return false;
    }
}
