// Helpers for the Wine tests: a MainWindow on screen, pumping messages, reading pixels.
#pragma once

#include <windows.h>

#include "app/handlers/handlers_win.h"
#include "app/main_window_win.h"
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

// The card drawn by the renderer as the screen shows it: at the screen's size, over the
// window's background, the portrait decoded as the screen decoded it.
inline CardPixels renderAsScreen(MainWindow& w) {
    RenderOptions options;
    options.over = GetSysColor(COLOR_BTNFACE);
    options.screenDecodeAtLeast = w.portraitBox.decodedAtLeast();
    return renderCard(w.document.card(), kScreenCard, options);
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
