// What the display is like.
#include "winapi/display_win.h"

namespace {

// Resolves a user32 export by name at run time and gives null when it is absent, so callers fall
// back on older Windows. GetModuleHandleA loads nothing, so user32 must already be loaded.
template <typename Fn> Fn user32Entry(const char* name) {
    static const HMODULE user32 = GetModuleHandleA("user32.dll");
    // FARPROC is cast through void* to reach the requested function type.
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

} // namespace

int screenDpiY() {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

int systemDpi() {
    static const auto forSystem = user32Entry<UINT(WINAPI*)()>("GetDpiForSystem");
    const int dpi = forSystem ? static_cast<int>(forSystem()) : screenDpiY();
    // A reading of 0 or less falls back to 96.
    return dpi > 0 ? dpi : 96;
}

int windowDpi(HWND w) {
    static const auto forWindow = user32Entry<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    // A null window or a missing GetDpiForWindow gives 0, which falls through to the system DPI.
    const int dpi = forWindow && w ? static_cast<int>(forWindow(w)) : 0;
    return dpi > 0 ? dpi : systemDpi();
}

int systemMetricAt(int index, int dpi) {
    static const auto forDpi = user32Entry<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi");
    if (forDpi) {
        return forDpi(index, static_cast<UINT>(dpi));
    }
    // The metric at the system DPI is scaled instead: 20 px at 96 DPI, asked for at 144, gives
    // MulDiv(20, 144, 96) = 30.
    return MulDiv(GetSystemMetrics(index), dpi, systemDpi());
}

SIZE windowSizeFor(SIZE client, DWORD style, DWORD exStyle, int dpi) {
    static const auto adjustForDpi =
        user32Entry<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    RECT r{0, 0, client.cx, client.cy};
    if (!adjustForDpi || !adjustForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
        // The frame at the system's DPI, scaled: older Windows draws one DPI only.
        RECT frame{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
        const int sys = systemDpi();
        // AdjustWindowRectEx grows the empty rect to negative left and top and positive right and
        // bottom frame widths. Each is scaled (-8 at 96 DPI becomes -12 at 144) and placed around
        // the client size.
        r = {MulDiv(frame.left, dpi, sys), MulDiv(frame.top, dpi, sys),
             client.cx + MulDiv(frame.right, dpi, sys), client.cy + MulDiv(frame.bottom, dpi, sys)};
    }
    return {r.right - r.left, r.bottom - r.top};
}

RECT workAreaOf(HWND w) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // MONITOR_DEFAULTTONEAREST gives a monitor even for a window off every screen. A failure falls
    // back on the primary screen's work area.
    if (GetMonitorInfoA(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &info)) {
        return info.rcWork;
    }
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

LOGFONTA guiFontAt(int dpi) {
    LOGFONTA lf{};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    // MulDiv keeps the sign of the height, so -12 at 96 DPI becomes -18 at 144.
    lf.lfHeight = MulDiv(lf.lfHeight, dpi, systemDpi());
    lf.lfWidth = MulDiv(lf.lfWidth, dpi, systemDpi());
    return lf;
}
