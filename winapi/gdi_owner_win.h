// Scoped owners for GDI and GDI+ handles, used by every subsystem.
// Each handle has exactly one owner; owners move but never copy.
#pragma once

#include <windows.h>
#include <optional>
#include <utility>

namespace gdi {

// Owns a handle and releases it with Deleter when it goes away.
template <typename Handle, typename Deleter> class Owner {
public:
    Owner() = default;
    explicit Owner(Handle h) : handle_(h) {}
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    Owner(Owner&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
    Owner& operator=(Owner&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.handle_, Handle{}));
        }
        return *this;
    }
    ~Owner() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Handle{}; }
    Handle release() { return std::exchange(handle_, Handle{}); }
    void reset(Handle h = Handle{}) {
        if (handle_ != Handle{}) {
            Deleter{}(handle_);
        }
        handle_ = h;
    }

private:
    Handle handle_{};
};

struct DeleteGdiObject {
    void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct DeleteMemoryDc {
    void operator()(HDC h) const { DeleteDC(h); }
};
struct DestroyIconHandle {
    void operator()(HICON h) const { DestroyIcon(h); }
};

using Bitmap = Owner<HBITMAP, DeleteGdiObject>;
using Font = Owner<HFONT, DeleteGdiObject>;
using Brush = Owner<HBRUSH, DeleteGdiObject>;
using Region = Owner<HRGN, DeleteGdiObject>;
using MemoryDc = Owner<HDC, DeleteMemoryDc>;
using Icon = Owner<HICON, DestroyIconHandle>;

// A top-down DIB section of width x height at 24 or 32 bits a pixel; its pixels through
// bits (null when it could not be made).
inline Bitmap topDownDib(int width, int height, WORD bitCount, void** bits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = bitCount;
    bi.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    Bitmap b(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0));
    *bits = b ? p : nullptr;
    return b;
}

// A DC from GetDC / GetWindowDC, given back with ReleaseDC.
class WindowDc {
public:
    static WindowDc client(HWND w) { return WindowDc(w, GetDC(w)); }
    static WindowDc whole(HWND w) { return WindowDc(w, GetWindowDC(w)); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    WindowDc(WindowDc&& o) noexcept : window_(o.window_), dc_(std::exchange(o.dc_, nullptr)) {}
    WindowDc& operator=(WindowDc&&) = delete;
    ~WindowDc() {
        if (dc_) {
            ReleaseDC(window_, dc_);
        }
    }
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    WindowDc(HWND w, HDC dc) : window_(w), dc_(dc) {}
    HWND window_;
    HDC dc_;
};

// True when the window is all client area (no border, caption, menu or scroll bar), so
// that a WM_NCPAINT has nothing to draw. Handling it then saves a window DC fetched to
// draw nothing on: under Wine, one more request to its server per window per repaint.
inline bool hasNoFrame(HWND w) {
    RECT window, client;
    GetWindowRect(w, &window);
    GetClientRect(w, &client);
    return window.right - window.left == client.right && window.bottom - window.top == client.bottom;
}

// Asks a window to paint a part of its client area at once into a DC: wParam is the DC,
// clipped to the part, lParam the part (a const RECT*, client coordinates). A window that
// can answers TRUE, having painted exactly what its WM_PAINT would there; any other
// answers 0 (the default for a message it does not know). Painting so needs no update
// region: under Wine, three or four requests to its server fewer than invalidating the
// part and updating the window.
inline UINT paintPartMessage() {
    static const UINT message = RegisterWindowMessageA("Tarvok.PaintPart");
    return message;
}

// A WM_PAINT's painting: a DC clipped to the window's update region, which is validated.
// A window with a frame gets BeginPaint and EndPaint. One without gets the same from
// GetUpdateRgn, GetDC and a validation of that region alone (not of its children): under
// Wine that is two requests to its server where BeginPaint and EndPaint make four, as
// they hide and show the caret each time, and one repaint of the card paints nine such
// windows. (The windows painted through this never hold a caret for BeginPaint to hide.)
class PaintScope {
public:
    explicit PaintScope(HWND w) : window_(w) {
        if (!hasNoFrame(w)) {
            BeginPaint(w, &ps_);
            return;
        }
        Region update(CreateRectRgn(0, 0, 0, 0));
        GetUpdateRgn(w, update.get(), FALSE);
        GetRgnBox(update.get(), &ps_.rcPaint);
        RedrawWindow(w, nullptr, update.get(), RDW_VALIDATE | RDW_NOINTERNALPAINT | RDW_NOCHILDREN);
        windowDc_.emplace(WindowDc::client(w));
        ps_.hdc = windowDc_->get();
        SelectClipRgn(ps_.hdc, update.get()); // a copy is selected
    }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope() {
        if (!windowDc_) {
            EndPaint(window_, &ps_);
        }
    }
    HDC dc() const { return ps_.hdc; }
    const PAINTSTRUCT& paint() const { return ps_; }

private:
    HWND window_;
    PAINTSTRUCT ps_{};
    std::optional<WindowDc> windowDc_; // held when painting without BeginPaint
};

// Selects an object into a DC and puts the previous one back.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ obj) : dc_(dc), previous_(obj ? SelectObject(dc, obj) : nullptr) {}
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;
    ~SelectGuard() {
        if (previous_) {
            SelectObject(dc_, previous_);
        }
    }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

} // namespace gdi

// GDI+ handles of the flat API (truecolour/gdiplus_win.h); the deleters live in
// truecolour/gdiplus_owner_win.cpp so that this header needs no GDI+ declarations.
namespace Gdiplus {
class GpGraphics;
class GpImage;
} // namespace Gdiplus

namespace gdi {

struct DeleteGraphics {
    void operator()(Gdiplus::GpGraphics* g) const;
};
struct DisposeImage {
    void operator()(Gdiplus::GpImage* image) const;
};

using Graphics = Owner<Gdiplus::GpGraphics*, DeleteGraphics>;
using Image = Owner<Gdiplus::GpImage*, DisposeImage>;

} // namespace gdi
