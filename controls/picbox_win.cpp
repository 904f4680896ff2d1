// The picture box: shows a picture file held in memory.
#include "controls/picbox_win.h"

#include "winapi/fault_guard_win.h"
#include "pictures/picture_placement.h"

#include <algorithm>

namespace {
// The one timer ID; every frame re-arms it, and stopAnimation kills it.
constexpr UINT_PTR kAnimationTimer = 1;

// Border codes 0-5 map to a style here and an extended style below. Code 4 gets both a dialog
// frame and a client edge; 0 and any unlisted code get no border.
DWORD borderStyle(int border) {
    switch (border) {
    case 2:
    case 4:
        return WS_DLGFRAME;
    case 5:
        return WS_BORDER;
    default:
        return 0;
    }
}
DWORD borderExStyle(int border) {
    switch (border) {
    case 1:
    case 4:
        return WS_EX_CLIENTEDGE;
    case 3:
        return WS_EX_STATICEDGE;
    default:
        return 0;
    }
}

// The client rectangle always starts at 0,0, so its right and bottom are the width and height.
PictureSize clientSize(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return {r.right, r.bottom};
}
} // namespace

bool PicBox::create(const Args& a) {
    const char* cls = registerClass("TarvokPicBox", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, nullptr,
                                    LoadCursorA(nullptr, IDC_ARROW));
    // Out-of-range settings are clamped to the nearest end, so a border of 9 becomes 5 and a
    // display mode of -1 becomes 0.
    border_ = std::clamp(a.border, 0, 5);
    displayMode_ = std::clamp(a.displayMode, 0, 2);
    backgroundColour_ = a.backgroundColour;
    animate_ = a.animate;
    return createWindow(borderExStyle(border_), cls, "",
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | borderStyle(border_), a.place.x, a.place.y,
                        a.place.width, a.place.height, a.place.parent) != nullptr;
}

void PicBox::setBorder(int border) {
    border_ = std::clamp(border, 0, 5);
    if (!hwnd_) {
        return;
    }
    // Both old border bits are cleared before the new ones are added, so a switch from 5 to 3
    // drops WS_BORDER. SWP_FRAMECHANGED then makes Windows recompute and draw the new frame.
    const LONG_PTR style =
        GetWindowLongPtrA(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_DLGFRAME | WS_BORDER);
    const LONG_PTR exStyle =
        GetWindowLongPtrA(hwnd_, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
    SetWindowLongPtrA(hwnd_, GWL_STYLE, style | static_cast<LONG_PTR>(borderStyle(border_)));
    SetWindowLongPtrA(hwnd_, GWL_EXSTYLE, exStyle | static_cast<LONG_PTR>(borderExStyle(border_)));
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd_, nullptr, FALSE);
}
void PicBox::setDisplayMode(int mode) {
    displayMode_ = std::clamp(mode, 0, 2);
    // A new display mode can need a larger JPEG decode than the one held.
    redecodeIfScaled();
    InvalidateRect(hwnd_, nullptr, FALSE);
}
void PicBox::setBackgroundColour(COLORREF colour) {
    const bool changed = colour != backgroundColour_;
    backgroundColour_ = colour;
    // Transparent pixels of icons and GIFs were filled with the old colour.
    const PictureFormat kind = detectPictureFormat(picture());
    // Decodes again only when the colour actually changed and a picture is decoded; JPEG and PCX
    // are not decoded again.
    if (changed && decoded_ && kind != PictureFormat::Jpeg && kind != PictureFormat::Pcx) {
        decode();
    }
    InvalidateRect(hwnd_, nullptr, FALSE);
}
void PicBox::setAnimate(bool animate) {
    animate_ = animate;
    if (animate_) {
        startAnimation();
    } else {
        stopAnimation();
        // Turning animation off goes back to the first frame; a box already showing frame 0 is not
        // redrawn.
        if (frame_ != 0) {
            showFrame(0);
        }
    }
}

bool PicBox::hasBitmap() const {
    return static_cast<bool>(decoded_);
}

COLORREF PicBox::backgroundRgb() const {
    return backgroundColour_ == kButtonFace ? GetSysColor(COLOR_BTNFACE) : backgroundColour_;
}

// The static empty string keeps the returned reference valid while no picture is set.
const std::string& PicBox::picture() const {
    static const std::string none;
    return picture_ ? *picture_ : none;
}

// Everything derived from the old picture is cleared first. A result decoded ahead is used only
// when the very same shared pointer was given to decodeAhead; matching bytes held elsewhere do not
// count. An empty picture leaves only the background.
void PicBox::setPicture(std::shared_ptr<const std::string> bytes) {
    picture_ = std::move(bytes);
    region_ = {};
    atLeast_ = {};
    stopAnimation();
    decoded_ = {};
    stretched_.reset();
    animation_.reset();
    frame_ = 0;
    if (aheadBytes_ == picture_ && ahead_.valid()) {
        // get() waits for the background decode if it is still running.
        Decode d = ahead_.get();
        show(std::move(d.first), std::move(d.second));
    } else if (!picture().empty()) {
        decode();
    }
    // The pending pointer is dropped in every case, so an ahead result for some other picture is
    // never used later.
    aheadBytes_.reset();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// Any earlier background decode is waited for first, so at most one runs. The request is built
// here on the window's thread, and the lambda holds it and a copy of the shared pointer, which
// keeps the bytes alive while the worker runs.
void PicBox::decodeAhead(const std::shared_ptr<const std::string>& bytes) {
    if (!bytes || bytes->empty() || !hwnd_) {
        return;
    }
    if (ahead_.valid()) {
        ahead_.wait();
    }
    DecodeRequest request = decodeRequest();
    request.atLeast = {}; // a new picture starts from its box's own need
    aheadBytes_ = bytes;
    ahead_ =
        std::async(std::launch::async, [this, bytes, request] { return decodeGuarded(*bytes, request); });
}

// The new picture is decoded first and replaces the old one only on success. Null or undecodable
// bytes return false and leave the picture, its region and its display unchanged.
bool PicBox::replacePicture(std::shared_ptr<const std::string> bytes) {
    std::unique_ptr<GifAnimation> animation;
    DecodedPicture decoded = bytes ? decodeGuarded(*bytes, &animation) : DecodedPicture{};
    if (!decoded) {
        return false;
    }
    picture_ = std::move(bytes);
    region_ = {};
    atLeast_ = {};
    show(std::move(decoded), std::move(animation));
    InvalidateRect(hwnd_, nullptr, FALSE);
    return true;
}

// A snapshot of the settings a decode depends on, including atLeast_, which setRegion raises
// before decoding.
DecodeRequest PicBox::decodeRequest() const {
    DecodeRequest request;
    request.displayMode = displayMode_;
    request.client = clientSize(hwnd_);
    request.background = backgroundRgb();
    request.atLeast = atLeast_;
    return request;
}

// A fault inside a decoder costs the picture, never the card.
PicBox::Decode PicBox::decodeGuarded(const std::string& bytes, const DecodeRequest& request) const {
    Decode d;
    // When the guarded run reports a failure, both halves are cleared so that no partial result is
    // shown.
    if (!runGuarded([&] {
            d.first = decodePicture(bytes, request, &d.second);
            return true;
        })) {
        d.first = {};
        d.second.reset();
    }
    return d;
}

DecodedPicture PicBox::decodeGuarded(const std::string& bytes,
                                     std::unique_ptr<GifAnimation>* animation) const {
    // Uses the box's current settings; the animation reader goes out through the pointer.
    Decode d = decodeGuarded(bytes, decodeRequest());
    *animation = std::move(d.second);
    return std::move(d.first);
}

void PicBox::decode() {
    std::unique_ptr<GifAnimation> animation;
    DecodedPicture decoded = decodeGuarded(picture(), &animation);
    show(std::move(decoded), std::move(animation));
}

// The timer stops before the old animation is replaced. The stretched cache is dropped because it
// was made from the old bitmap, and a new animation starts from frame 0.
void PicBox::show(DecodedPicture decoded, std::unique_ptr<GifAnimation> animation) {
    stopAnimation();
    decoded_ = std::move(decoded);
    animation_ = std::move(animation);
    frame_ = 0;
    stretched_.reset();
    startAnimation();
}

// A JPEG decoded smaller than its own size stays good only while the box shrinks it
// at least as much; otherwise decode it again.
void PicBox::redecodeIfScaled() {
    // A picture decoded at its full size never needs decoding again. For example, a 4000×3000 JPEG
    // decoded at 1000×750 is decoded again once the box needs 1200×900; a zero width from
    // smallestDecode also causes a fresh decode.
    if (!decoded_ || (decoded_.decoded.width == decoded_.natural.width &&
                      decoded_.decoded.height == decoded_.natural.height)) {
        return;
    }
    const PictureSize need = smallestDecode(displayMode_, decoded_.natural, clientSize(hwnd_));
    if (need.width == 0 || need.width > decoded_.decoded.width || need.height > decoded_.decoded.height) {
        decode();
    }
}

void PicBox::startAnimation() {
    if (animation_ && animate_ && hwnd_) {
        // Each frame's own delay is used; the WM_TIMER handler re-arms the timer with the next
        // frame's delay.
        SetTimer(hwnd_, kAnimationTimer, static_cast<UINT>(animation_->delayMs(frame_)), nullptr);
    }
}

void PicBox::stopAnimation() {
    if (hwnd_) {
        KillTimer(hwnd_, kAnimationTimer);
    }
}

void PicBox::showFrame(int frame) {
    bool drawn = false;
    if (animation_ && !runGuarded([&] {
            drawn = animation_->drawFrame(frame, decoded_.bitmap.get(), backgroundRgb());
            return true;
        })) {
        // The frames stop and the frame shown stays. The reader that faulted is left
        // behind, not destroyed: its state is not to be trusted.
        static_cast<void>(animation_.release());
        stopAnimation();
    }
    // Only a frame actually drawn is recorded, so after a failed draw the next tick tries the
    // frame after the one still shown.
    if (drawn) {
        frame_ = frame;
        stretched_.reset();
        invalidateWithWindowsAbove();
    }
}

// A new frame must also be drawn over again by the windows that let the box show
// through them (the card canvas above the portrait), so the part of the parent under
// the box is invalidated with every child there, as a frame change of the card does.
void PicBox::invalidateWithWindowsAbove() {
    HWND parent = GetParent(hwnd_);
    if (!parent) {
        InvalidateRect(hwnd_, nullptr, FALSE);
        return;
    }
    RECT r;
    GetWindowRect(hwnd_, &r);
    // Two points: the screen rectangle's corners converted to the parent's client coordinates.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    RedrawWindow(parent, &r, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void PicBox::setRegion(const PictureRegion& region) {
    region_ = region;
    // If the current decode already covers the zoomed view, only the region is stored.
    const PictureSize need =
        zoomedDecode(regionView(region_, decoded_.natural, clientSize(hwnd_)), decoded_.natural);
    if (!decoded_ || (need.width <= decoded_.decoded.width && need.height <= decoded_.decoded.height)) {
        return;
    }
    const PictureSize before = atLeast_;
    // atLeast_ only grows, one side at a time: 800×600 with a need of 1000×500 becomes 1000×600.
    // It is set before decoding because decodeRequest reads it.
    atLeast_ = {std::max(need.width, atLeast_.width), std::max(need.height, atLeast_.height)};
    // Only a decode that works replaces the one shown.
    std::unique_ptr<GifAnimation> animation;
    DecodedPicture larger = decodeGuarded(picture(), &animation);
    if (!larger) {
        atLeast_ = before;
        return;
    }
    show(std::move(larger), std::move(animation));
}

void PicBox::paint(HDC dc) const {
    const PictureSize client = clientSize(hwnd_);
    // A system colour brush is used as it is; only a custom colour needs a brush created, which is
    // held in `own`.
    gdi::Brush own;
    HBRUSH brush;
    if (backgroundColour_ == kButtonFace) {
        brush = GetSysColorBrush(COLOR_BTNFACE);
    } else {
        own.reset(CreateSolidBrush(backgroundColour_));
        brush = own.get();
    }
    {
        gdi::SelectGuard selected(dc, brush);
        // The whole client area is filled first, so the parts the picture leaves uncovered show
        // the background.
        PatBlt(dc, 0, 0, client.width, client.height, PATCOPY);
    }
    // The stretched copy is passed so that drawPicture can keep it between paints; show and
    // showFrame drop it whenever the bitmap changes.
    drawPicture(dc, 0, 0, decoded_, displayMode_, client, &stretched_, region_);
}

LRESULT PicBox::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        // After a resize the box may need a larger JPEG decode; the message still goes on to the
        // base class.
        redecodeIfScaled();
        break;
    case WM_TIMER:
        if (wParam == kAnimationTimer && animation_) {
            // The modulo loops the animation, so with 3 frames frame 2 is followed by frame 0.
            showFrame((frame_ + 1) % animation_->frameCount());
            startAnimation();
            return 0;
        }
        break;
    case WM_DESTROY:
        // The timer is killed while the window still exists.
        stopAnimation();
        break;
    default:
        break;
    }
    return SelfPaintedWindow::handleMessage(message, wParam, lParam);
}
