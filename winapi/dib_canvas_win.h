// A top-down 32-bpp DIB section selected into its own memory DC: GDI draws on it, and
// its pixels are read and written directly.
#pragma once

#include <windows.h>

#include "winapi/gdi_owner_win.h"

#include <cstddef>
#include <cstdint>

class DibCanvas {
public:
    DibCanvas(int width, int height) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
        void* bits = nullptr;
        bitmap_ = gdi::topDownDib(width, height, 32, &bits);
        bits_ = static_cast<uint32_t*>(bits);
        if (dc_ && bitmap_) {
            previous_ = SelectObject(dc_.get(), bitmap_.get());
        }
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;
    ~DibCanvas() {
        if (previous_) {
            SelectObject(dc_.get(), previous_);
        }
    }
    bool ok() const { return bits_ && previous_; }
    HDC dc() const { return dc_.get(); }
    uint32_t* bits() const { return bits_; }
    size_t count() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_); }

private:
    int width_, height_;
    gdi::MemoryDc dc_;
    gdi::Bitmap bitmap_;
    uint32_t* bits_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};
