// TrueColourPanel: a child window that shows an image with per-pixel alpha over whatever
// lies beneath it. The panel's state lives in window properties.
#include "truecolour/true_colour_panel_win.h"
#include "winapi/subclass_win.h"
#include "truecolour/fit_within.h"
#include "winapi/gdi_owner_win.h"
#include "winapi/gdiplus_win.h"
#include "truecolour/panel_images_win.h"
#include "truecolour/module_win.h"
#include "truecolour/premultiplied_blend.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <optional>

const char* const kPictureWindowText = "Orvane真彩控件.图片框";

namespace {

constexpr const char* kType = "PngControl_Type";
constexpr const char* kWndProc = "PngControl_WndProc";
constexpr const char* kBackImage = "PngControl_BackImage";
constexpr const char* kBackType = "PngControl_BackType";
constexpr const char* kCacheBitmap = "PngControl_CacheBitmap";
constexpr const char* kTextColor = "PngControl_TextColor";
constexpr const char* kDrawState = "Orvane_DrawState";
constexpr const char* kToolTips = "Orvane_ToolTips";

constexpr INT_PTR kPicturePanel = 2;
constexpr INT_PTR kStateImageControl = 3;
constexpr INT_PTR kTextInputControl = 4;

// How many panel sizes (or back types) one image keeps pre-scaled.
constexpr size_t kScaledCopiesPerImage = 2;

INT_PTR property(HWND w, const char* name) {
    return reinterpret_cast<INT_PTR>(GetPropA(w, name));
}
void setProp(HWND w, const char* name, INT_PTR value) {
    SetPropA(w, name, reinterpret_cast<HANDLE>(value));
}

GpImage* backImageOf(HWND w) {
    return reinterpret_cast<GpImage*>(property(w, kBackImage));
}
int backTypeOf(HWND w) {
    return static_cast<int>(property(w, kBackType));
}

SIZE windowSize(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return {r.right - r.left, r.bottom - r.top};
}

void drawBackImage(GpGraphics* graphics, GpImage* image, int backType, int width, int height) {
    Gdiplus::REAL iw = 0, ih = 0;
    gp::GdipGetImageDimension(image, &iw, &ih);
    PlacedImage d = placeBackImage(backType, iw, ih, width, height);
    gp::GdipDrawImageRect(graphics, image, d.x, d.y, d.width, d.height);
}

// The pixels of a bitmap the blend can read directly: a top-down 32-bpp DIB section of
// at least the given size.
struct Rows {
    const uint32_t* bits = nullptr;
    size_t stride = 0; // in pixels
};

Rows rowsOf(HBITMAP bitmap, SIZE atLeast) {
    DIBSECTION ds{};
    if (GetObjectA(bitmap, sizeof ds, &ds) != sizeof ds || ds.dsBm.bmBitsPixel != 32 || !ds.dsBm.bmBits ||
        ds.dsBmih.biHeight >= 0 || ds.dsBm.bmWidth < atLeast.cx || ds.dsBm.bmHeight < atLeast.cy) {
        return {};
    }
    return {static_cast<const uint32_t*>(ds.dsBm.bmBits), static_cast<size_t>(ds.dsBm.bmWidthBytes) / 4};
}

// The image drawn once, with the call every paint of the reference makes, onto fully
// transparent pixels: what remains is the premultiplied image as the panel shows it.
// GDI+ draws into a PARGB bitmap over the DIB section's own pixels, so the alpha there
// is the one GDI+ documents for that format.
const ScaledImage* scaledCopyIn(std::vector<ScaledImage>* copies, GpImage* image, int width, int height,
                                int backType) {
    if (!copies || width <= 0 || height <= 0) {
        return nullptr;
    }
    for (auto it = copies->begin(); it != copies->end(); ++it) {
        if (it->width == width && it->height == height && it->backType == backType) {
            if (it != copies->begin()) {
                std::rotate(copies->begin(), it, it + 1);
            }
            return &copies->front();
        }
    }
    void* bits = nullptr;
    gdi::Bitmap pixels = gdi::topDownDib(width, height, 32, &bits);
    if (!pixels) {
        return nullptr;
    }
    GdiFlush(); // the section's pixels are read and written directly from here on
    {
        GpBitmap* rawBitmap = nullptr;
        gp::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB,
                                      static_cast<BYTE*>(bits), &rawBitmap);
        gdi::Image over(rawBitmap);
        GpGraphics* raw = nullptr;
        if (over) {
            gp::GdipGetImageGraphicsContext(rawBitmap, &raw);
        }
        gdi::Graphics graphics(raw);
        if (!graphics) {
            return nullptr;
        }
        drawBackImage(graphics.get(), image, backType, width, height);
    }
    ScaledImage scaled;
    scaled.width = width;
    scaled.height = height;
    scaled.backType = backType;
    scaled.pixels = std::move(pixels);
    scaled.bits = static_cast<const uint32_t*>(bits);
    copies->insert(copies->begin(), std::move(scaled));
    if (copies->size() > kScaledCopiesPerImage) {
        copies->pop_back();
    }
    return &copies->front();
}

const ScaledImage* scaledImageFor(GpImage* image, int width, int height, int backType) {
    return scaledCopyIn(panelImages::scaledCopies(image), image, width, height, backType);
}

// The surface pictures are composed on, kept from one paint to the next (a fresh bitmap
// of the panel's size on every paint costs more than the blend itself): a top-down
// 32-bpp DIB section, so that the blend can work on its pixels directly.
struct Surface {
    HDC dc = nullptr;
    uint32_t* bits = nullptr;
    int width = 0;
};

Surface compositionSurface(int width, int height) {
    static gdi::MemoryDc dc;
    static gdi::Bitmap bitmap;
    static HGDIOBJ original = nullptr;
    static Surface surface;
    static int rows = 0;
    if (!dc || surface.width < width || rows < height) {
        const int wantedWidth = std::max(surface.width, width), wantedRows = std::max(rows, height);
        void* bits = nullptr;
        gdi::Bitmap grown = gdi::topDownDib(wantedWidth, wantedRows, 32, &bits);
        gdi::MemoryDc grownDc(CreateCompatibleDC(nullptr));
        if (!grown || !grownDc) {
            return {};
        }
        if (dc && original) {
            SelectObject(dc.get(), original);
        }
        original = SelectObject(grownDc.get(), grown.get());
        bitmap = std::move(grown);
        dc = std::move(grownDc);
        surface = {dc.get(), static_cast<uint32_t*>(bits), wantedWidth};
        rows = wantedRows;
    }
    return surface;
}

// The panel's own clean-up when its window goes: the cache bitmap, and its hold on the
// back image.
void forgetPanel(HWND w) {
    if (HGDIOBJ cache = RemovePropA(w, kCacheBitmap)) {
        DeleteObject(cache);
    }
    if (auto* image = static_cast<GpImage*>(RemovePropA(w, kBackImage))) {
        panelImages::letGo(image);
    }
}

} // namespace

// ---- Subclassing and styles ----

// Once per window: the property, which is the panel's record of it, says it was done.
void subclassWindow(HWND w, WNDPROC procedure) {
    if (property(w, kWndProc) != 0) {
        return;
    }
    const WNDPROC previous = subclassWindowProc(w, procedure, ProcedureKind::Ansi);
    setProp(w, kWndProc, reinterpret_cast<INT_PTR>(previous));
}

LRESULT callPreviousWindowProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return callPreviousProc(w, message, wParam, lParam);
}

void changeStyle(HWND w, DWORD clear, DWORD set) {
    LONG_PTR old = GetWindowLongPtrA(w, GWL_STYLE);
    LONG_PTR now = (old & ~static_cast<LONG_PTR>(clear)) | static_cast<LONG_PTR>(set);
    if (now != old) {
        SetWindowLongPtrA(w, GWL_STYLE, now);
    }
}

void changeExStyle(HWND w, DWORD clear, DWORD set) {
    LONG_PTR old = GetWindowLongPtrA(w, GWL_EXSTYLE);
    LONG_PTR now = (old & ~static_cast<LONG_PTR>(clear)) | static_cast<LONG_PTR>(set);
    if (now != old) {
        SetWindowLongPtrA(w, GWL_EXSTYLE, now);
    }
}

// ---- Window procedures ----

LRESULT CALLBACK parentWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && property(header->hwndFrom, kType) == kStateImageControl &&
            header->code == static_cast<UINT>(NM_CUSTOMDRAW)) {
            composeImage(header->hwndFrom, nullptr, selectStateImage(header->hwndFrom));
        }
        return callPreviousWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_COMMAND: {
        auto control = reinterpret_cast<HWND>(lParam);
        UINT code = HIWORD(wParam);
        if (control && property(control, kType) == kTextInputControl &&
            (code == EN_VSCROLL || code == EN_HSCROLL || code == EN_CHANGE)) {
            InvalidateRect(control, nullptr, TRUE);
        }
        return callPreviousWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
        auto control = reinterpret_cast<HWND>(lParam);
        INT_PTR type = control ? property(control, kType) : 0;
        if (type == 0) {
            return callPreviousWindowProc(hwnd, message, wParam, lParam);
        }
        auto dc = reinterpret_cast<HDC>(wParam);
        if (type == kTextInputControl) {
            SetTextColor(dc, static_cast<COLORREF>(property(control, kTextColor)));
        }
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    default:
        return callPreviousWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK pictureWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == gdi::paintPartMessage()) {
        // Answered here, never by the window's own procedure: that would paint the window
        // as it is beneath the panel. Without a part, nothing is painted.
        if (!lParam) {
            return 0;
        }
        paintPictureInto(hwnd, reinterpret_cast<HDC>(wParam), *reinterpret_cast<const RECT*>(lParam));
        return TRUE;
    }
    switch (message) {
    case WM_PAINT:
        paintPicture(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCPAINT:
        return gdi::hasNoFrame(hwnd) ? 0 : callPreviousWindowProc(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        forgetPanel(hwnd);
        return callPreviousWindowProc(hwnd, message, wParam, lParam);
    default:
        return callPreviousWindowProc(hwnd, message, wParam, lParam);
    }
}

// ---- Painting ----

void paintPicture(HWND w) {
    gdi::PaintScope ps(w);
    paintPictureInto(w, ps.dc(), ps.paint().rcPaint);
}

namespace {
void composeOver(HWND w, HDC target, GpImage* image, HBITMAP cache, const RECT* area);
} // namespace

void paintPictureInto(HWND w, HDC dc, const RECT& area) {
    // Only this part reaches the screen, so only this part is captured and composed: a
    // keystroke repaints a label's strip, not the whole card.
    HBITMAP cache = captureBackground(w, dc, &area);
    composeOver(w, dc, backImageOf(w), cache, &area);
}

namespace {

// The part of a window-sized picture to work on: all of it, or the given area within it.
RECT workArea(SIZE size, const RECT* area) {
    RECT whole{0, 0, size.cx, size.cy};
    if (!area) {
        return whole;
    }
    RECT part{};
    IntersectRect(&part, &whole, area);
    return part;
}

} // namespace

HBITMAP captureBackground(HWND w, HDC dc, const RECT* area) {
    SIZE size = windowSize(w);
    auto cache = reinterpret_cast<HBITMAP>(GetPropA(w, kCacheBitmap));
    // The last capture's bitmap is reused when it still has the panel's size.
    BITMAP info{};
    if (cache && (GetObjectA(cache, sizeof info, &info) != sizeof info || info.bmWidth != size.cx ||
                  info.bmHeight != size.cy)) {
        DeleteObject(cache);
        cache = nullptr;
        RemovePropA(w, kCacheBitmap);
    }
    RECT part = workArea(size, area);
    const bool fresh = !cache;
    if (fresh) {
        // A DIB section rather than a bitmap like dc's: the same pixels, and the blend
        // can read them without another copy.
        void* bits = nullptr;
        cache = gdi::topDownDib(size.cx, size.cy, 32, &bits).release();
        part = workArea(size, nullptr); // a new bitmap holds nothing yet
    }
    if (!cache) {
        return nullptr;
    }
    {
        gdi::MemoryDc mem(CreateCompatibleDC(dc));
        gdi::SelectGuard selected(mem.get(), cache);
        BitBlt(mem.get(), part.left, part.top, part.right - part.left, part.bottom - part.top, dc, part.left,
               part.top, SRCCOPY);
    }
    if (fresh && !SetPropA(w, kCacheBitmap, cache)) {
        DeleteObject(cache); // the panel could not take it
        return nullptr;
    }
    return cache;
}

void composeImageReference(HWND w, HDC target, GpImage* image) {
    auto cache = reinterpret_cast<HBITMAP>(GetPropA(w, kCacheBitmap));
    if (!cache) {
        return;
    }
    SIZE size = windowSize(w);
    std::optional<gdi::WindowDc> own;
    if (!target) {
        own.emplace(gdi::WindowDc::whole(w));
    }
    HDC dc = target ? target : own->get();

    gdi::MemoryDc mem(CreateCompatibleDC(dc));
    gdi::Bitmap composed(CreateCompatibleBitmap(dc, size.cx, size.cy));
    gdi::SelectGuard selected(mem.get(), composed.get());
    GpGraphics* raw = nullptr;
    gp::GdipCreateFromHDC(mem.get(), &raw);
    gdi::Graphics graphics(raw);

    GpBitmap* background = nullptr;
    gp::GdipCreateBitmapFromHBITMAP(cache, nullptr, &background);
    gdi::Image backgroundOwner(background);
    gp::GdipDrawImageRect(graphics.get(), background, 0, 0, static_cast<Gdiplus::REAL>(size.cx),
                          static_cast<Gdiplus::REAL>(size.cy));
    backgroundOwner.reset();

    if (image) {
        drawBackImage(graphics.get(), image, backTypeOf(w), size.cx, size.cy);
    }
    graphics.reset();
    BitBlt(dc, 0, 0, size.cx, size.cy, mem.get(), 0, 0, SRCCOPY);
}

void composeImage(HWND w, HDC target, GpImage* image, const RECT* area) {
    composeOver(w, target, image, reinterpret_cast<HBITMAP>(GetPropA(w, kCacheBitmap)), area);
}

namespace {

// composeImage with the panel's cache bitmap already at hand.
void composeOver(HWND w, HDC target, GpImage* image, HBITMAP cache, const RECT* area) {
    if (!cache) {
        return;
    }
    SIZE size = windowSize(w);
    const ScaledImage* scaled = image ? scaledImageFor(image, size.cx, size.cy, backTypeOf(w)) : nullptr;
    if (image && !scaled) {
        // Not an image of ours: nothing tells when it changes, so it is scaled every time.
        composeImageReference(w, target, image);
        return;
    }
    const RECT part = workArea(size, area);
    const int x = part.left, y = part.top, cx = part.right - part.left, cy = part.bottom - part.top;
    if (cx <= 0 || cy <= 0) {
        return;
    }
    std::optional<gdi::WindowDc> own;
    if (!target) {
        own.emplace(gdi::WindowDc::whole(w));
    }
    HDC dc = target ? target : own->get();

    Surface surface = compositionSurface(cx, cy);
    if (!surface.dc) {
        return;
    }
    HDC mem = surface.dc;
    GdiFlush();
    const Rows background = rowsOf(cache, size);
    if (background.bits) {
        // Background and image meet in one pass, straight from the captured pixels,
        // rounded as GDI's AlphaBlend rounds. Wine's GDI+ ends its drawing on a DC with
        // AlphaBlend, so there this is the reference's picture to the bit; elsewhere
        // the two may differ in rounding, never in what is drawn where.
        for (int row = 0; row < cy; ++row) {
            uint32_t* out = surface.bits + static_cast<size_t>(row) * surface.width;
            const uint32_t* under = background.bits + static_cast<size_t>(y + row) * background.stride + x;
            if (scaled) {
                blendPremultipliedOnto(out, under,
                                       scaled->bits + static_cast<size_t>(y + row) * scaled->width + x,
                                       static_cast<size_t>(cx));
            } else {
                std::copy(under, under + cx, out);
            }
        }
    } else {
        // A cache bitmap from elsewhere (a state-image control's): copied, then blended.
        {
            gdi::MemoryDc source(CreateCompatibleDC(dc));
            gdi::SelectGuard selected(source.get(), cache);
            BitBlt(mem, 0, 0, cx, cy, source.get(), x, y, SRCCOPY);
        }
        if (scaled) {
            GdiFlush();
            for (int row = 0; row < cy; ++row) {
                blendPremultiplied(surface.bits + static_cast<size_t>(row) * surface.width,
                                   scaled->bits + static_cast<size_t>(y + row) * scaled->width + x,
                                   static_cast<size_t>(cx));
            }
        }
    }
    BitBlt(dc, x, y, cx, cy, mem, 0, 0, SRCCOPY);
}

} // namespace

GpImage* selectStateImage(HWND control) {
    const char* name = "PngControl_NormalImage";
    switch (property(control, kDrawState)) {
    case 1:
        name = "PngControl_OverlImage";
        break;
    case 2:
        name = "PngControl_DownImage";
        break;
    case 3:
        name = "PngControl_DisableImage";
        break;
    default:
        break;
    }
    auto* image = static_cast<GpImage*>(GetPropA(control, name));
    return image ? image : static_cast<GpImage*>(GetPropA(control, "PngControl_NormalImage"));
}

void redraw(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    HWND parent = GetParent(w);
    POINT p{r.left, r.top};
    ScreenToClient(parent, &p);
    RECT under{p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
    // Erased, so that the parent's own background is drawn afresh beneath the panel:
    // otherwise the next capture holds the panel's previous picture there and the
    // image's partly transparent pixels blend over themselves again.
    InvalidateRect(parent, &under, TRUE);
    InvalidateRect(w, nullptr, FALSE);
}

// ---- TrueColourPanel ----

std::unique_ptr<TrueColourPanel> TrueColourPanel::copy() const {
    return std::make_unique<TrueColourPanel>(window);
}

bool TrueColourPanel::prepareWindow(HWND w) {
    if (!IsWindow(w)) {
        return false;
    }
    HWND parent = GetParent(w);
    if (property(parent, kType) == 0) {
        subclassWindow(parent, parentWindowProc);
    }
    changeStyle(w, WS_CLIPSIBLINGS, 0);
    changeExStyle(w, 0, WS_EX_TRANSPARENT);
    changeStyle(parent, WS_CLIPCHILDREN, 0);
    window = w;
    return true;
}

void TrueColourPanel::setProperty(const char* name, INT_PTR value) {
    setProp(window, name, value);
}

INT_PTR TrueColourPanel::getProperty(const char* name) const {
    return property(window, name);
}

LRESULT TrueColourPanel::sendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(window, message, wParam, lParam);
}

void TrueColourPanel::setToolTip(const std::string& text, std::optional<bool> atCursor) {
    if (!sharedToolTipWindow) {
        sharedToolTipWindow = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, "", 0, 0, 0, 0, 0, nullptr,
                                              nullptr, nullptr, nullptr);
        SendMessageA(sharedToolTipWindow, TTM_SETMAXTIPWIDTH, 0, 1024);
    }
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = window;
    info.uId = 0;
    info.lpszText = const_cast<char*>(text.c_str());
    if (getProperty(kToolTips) != 0) {
        SendMessageA(sharedToolTipWindow, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
        return;
    }
    setProperty(kToolTips, 1);
    info.uFlags = TTF_SUBCLASS | (atCursor.value_or(true) ? 0 : TTF_CENTERTIP);
    GetClientRect(window, &info.rect);
    SendMessageA(sharedToolTipWindow, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void TrueColourPanel::move(std::optional<int> x, std::optional<int> y, std::optional<int> width,
                           std::optional<int> height, std::optional<bool> noRedraw) {
    UINT flags = SWP_NOZORDER;
    if (noRedraw.value_or(false)) {
        flags |= SWP_NOREDRAW;
    }
    if (!x && !y) {
        flags |= SWP_NOMOVE;
    }
    if (!width && !height) {
        flags |= SWP_NOSIZE;
    }
    RECT r{};
    GetWindowRect(window, &r);
    POINT corner{r.left, r.top};
    if (HWND parent = GetParent(window)) {
        ScreenToClient(parent, &corner);
    }
    SetWindowPos(window, nullptr, x.value_or(corner.x), y.value_or(corner.y),
                 width.value_or(r.right - r.left), height.value_or(r.bottom - r.top), flags);
}

bool TrueColourPanel::isValid() const {
    return IsWindow(window) == TRUE;
}

void TrueColourPanel::invalidate() {
    InvalidateRect(window, nullptr, FALSE);
}

LRESULT TrueColourPanel::sendMessageToWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(window, message, wParam, lParam);
}

HWND TrueColourPanel::create(HWND parent, int x, int y, int width, int height) {
    HWND w =
        CreateWindowExA(WS_EX_TRANSPARENT, "Static", kPictureWindowText, WS_CHILD | WS_VISIBLE | SS_NOTIFY, x,
                        y, width, height, parent, nullptr, nullptr, nullptr);
    attachToWindow(w);
    return w;
}

void TrueColourPanel::attachToWindow(HWND w, GpImage* image) {
    if (!prepareWindow(w)) {
        return;
    }
    SetPropA(w, kType, reinterpret_cast<HANDLE>(kPicturePanel));
    SetWindowTextA(w, kPictureWindowText);
    subclassWindow(w, pictureWindowProc);
    if (image) {
        setBackImage(image);
    }
}

void TrueColourPanel::setBackImage(GpImage* image) {
    GpImage* previous = backImageOf(window);
    setProperty(kBackImage, reinterpret_cast<INT_PTR>(image));
    if (image != previous && backImageOf(window) == image) {
        panelImages::hold(image);
        panelImages::letGo(previous);
    }
    redraw(window);
}

void TrueColourPanel::setBackImageFromBytes(std::string_view bytes) {
    setBackImage(panelImages::decodeForPanels(bytes));
}

void TrueColourPanel::setBackType(int type) {
    setProperty(kBackType, type);
}

const ScaledImage* scaledBackImage(GpImage* image, int width, int height, int backType) {
    return scaledImageFor(image, width, height, backType);
}

void prepareBackImageAhead(std::string_view bytes, int width, int height, int backType) {
    panelImages::decodeAhead(bytes, [=](GpImage* image, std::vector<ScaledImage>& copies) {
        scaledCopyIn(&copies, image, width, height, backType);
    });
}
