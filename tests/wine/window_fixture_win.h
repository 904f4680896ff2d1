// Helpers for the Wine tests: a MainWindow on screen, pumping messages, reading pixels.
#pragma once

#include <windows.h>

#include "app/handlers/handlers_win.h"
#include "app/main_window_win.h"
#include "app/shell_win.h"
#include "card/render/card_renderer_win.h"
#include "tests/support/use_portrait_win.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// Dispatches every pending message, repeatedly, for about ms milliseconds.
inline void pump(DWORD ms = 50) {
    DWORD end = GetTickCount() + ms;
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(1);
    } while (static_cast<LONG>(GetTickCount() - end) < 0);
}

// Every message through the main loop's own route, the card's gestures included, for about
// ms milliseconds.
inline void pumpMainLoop(DWORD ms = 150) {
    const DWORD end = GetTickCount() + ms;
    MSG msg;
    do {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            dispatchMessage(msg);
        }
        Sleep(1);
    } while (static_cast<LONG>(GetTickCount() - end) < 0);
}

inline std::string windowText(HWND w) {
    std::vector<char> text(static_cast<size_t>(GetWindowTextLengthA(w)) + 1, '\0');
    GetWindowTextA(w, text.data(), static_cast<int>(text.size()));
    return text.data();
}

inline std::string className(HWND w) {
    char name[64] = {};
    GetClassNameA(w, name, sizeof name);
    return name;
}

// A window's rectangle in its parent's client coordinates.
inline RECT rectInParent(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// 32-bit pixels, top row first: 0x00RRGGBB as read from a DC; a bitmap's own alpha
// byte stays when read with readBitmap.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> data;
    uint32_t at(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
    uint32_t rgb(int x, int y) const { return at(x, y) & 0xFFFFFF; }
    static int red(uint32_t p) { return (p >> 16) & 0xFF; }
    static int green(uint32_t p) { return (p >> 8) & 0xFF; }
    static int blue(uint32_t p) { return p & 0xFF; }
};

// A bitmap's pixels through a 32-bit top-down DIB, alpha bytes included.
inline Pixels readBitmap(HBITMAP bmp, int w, int h) {
    Pixels out;
    out.width = w;
    out.height = h;
    out.data.resize(static_cast<size_t>(w) * h);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bmp, 0, static_cast<UINT>(h), out.data.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return out;
}

inline Pixels readDc(HDC source, int x, int y, int w, int h) {
    HDC mem = CreateCompatibleDC(source);
    HBITMAP bmp = CreateCompatibleBitmap(source, w, h);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, source, x, y, SRCCOPY);
    SelectObject(mem, old);
    Pixels out = readBitmap(bmp, w, h);
    DeleteObject(bmp);
    DeleteDC(mem);
    for (auto& p : out.data) {
        p &= 0xFFFFFF;
    }
    return out;
}

// What the screen shows in a window's rectangle.
inline Pixels readWindow(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    HDC screen = GetDC(nullptr);
    Pixels p = readDc(screen, r.left, r.top, r.right - r.left, r.bottom - r.top);
    ReleaseDC(nullptr, screen);
    return p;
}

inline uint32_t rgb(COLORREF c) {
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// A label's font record as a LOGFONT; the default GUI font's when it has none.
inline LOGFONTA fontOf(const TransLabel& label) {
    LOGFONTA lf{};
    if (label.font().size() == sizeof lf) {
        memcpy(&lf, label.font().data(), sizeof lf);
    } else {
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    }
    return lf;
}

// The 60 bytes of a LOGFONT, as a label's font setting holds them.
inline std::string recordOf(const LOGFONTA& lf) {
    return std::string(reinterpret_cast<const char*>(&lf), sizeof lf);
}

// A rectangle on the card at its own scale (left, top, right, bottom), in the canvas's
// pixels at the window's DPI.
inline RECT onScreen(const MainWindow& w, const RECT& card) {
    const CardScale s = CardScale::atDpi(w.dpi());
    return {s.x(card.left), s.y(card.top), s.x(card.right), s.y(card.bottom)};
}

// The card drawn by the renderer as the screen shows it: at the screen's size for the
// window's DPI, over the window's background, the portrait decoded as the screen decoded it.
inline CardPixels renderAsScreen(MainWindow& w) {
    RenderOptions options;
    options.over = GetSysColor(COLOR_BTNFACE);
    options.screenDecodeAtLeast = w.portraitBox.decodedAtLeast();
    return renderScreenCard(w.document.card(), w.dpi(), options);
}

// How many pixels of the card on screen differ from the renderer's picture of the window's
// card at the window's scale (every pixel when the sizes differ).
inline int differencesFromTheScreensRender(MainWindow& w) {
    pumpMainLoop(100);
    const Pixels screen = readWindow(w.cardCanvas.hwnd());
    const CardPixels rendered = renderAsScreen(w);
    if (rendered.width != screen.width || rendered.height != screen.height) {
        return screen.width * screen.height;
    }
    int differ = 0;
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            differ += screen.rgb(x, y) != (rendered.at(x, y) & 0xFFFFFF);
        }
    }
    return differ;
}

// A built MainWindow, shown at its place and painted.
struct ShownMainWindow {
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>();
    bool ok = false;
    ShownMainWindow() {
        ok = window->build();
        if (ok) {
            ShowWindow(window->hwnd(), SW_SHOWNORMAL);
            pump(300);
        }
    }
    ~ShownMainWindow() {
        if (window->hwnd()) {
            DestroyWindow(window->hwnd());
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    MainWindow& operator*() { return *window; }
    MainWindow* operator->() { return window.get(); }
};

} // namespace testing_support
