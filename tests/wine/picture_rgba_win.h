// A picture file's pixels as GDI+ reads them, for tests that look inside written files.
#pragma once

#include <windows.h>

#include "truecolour/image_decoding_win.h"
#include "winapi/gdiplus_win.h"

#include <cstddef>
#include <string>
#include <vector>

namespace testing_support {

// The straight RGBA rows of a picture file, top row first; empty when GDI+ cannot read it.
// width and height, when given, get its size.
inline std::vector<unsigned char> pictureRgba(const std::string& file, int* width = nullptr,
                                              int* height = nullptr) {
    std::vector<unsigned char> out;
    GpImage* image = decodeImage(file);
    if (!image) {
        return out;
    }
    UINT w = 0, h = 0;
    gp::GdipGetImageWidth(image, &w);
    gp::GdipGetImageHeight(image, &h);
    Gdiplus::Rect all(0, 0, static_cast<INT>(w), static_cast<INT>(h));
    Gdiplus::BitmapData data{};
    if (gp::GdipBitmapLockBits(static_cast<GpBitmap*>(image), &all, Gdiplus::ImageLockModeRead,
                               PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
        for (UINT y = 0; y < h; ++y) {
            const auto* row =
                static_cast<const unsigned char*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
            for (UINT x = 0; x < w; ++x) {
                out.insert(out.end(), {row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]});
            }
        }
        gp::GdipBitmapUnlockBits(static_cast<GpBitmap*>(image), &data);
    }
    disposeImage(image);
    if (width) {
        *width = static_cast<int>(w);
    }
    if (height) {
        *height = static_cast<int>(h);
    }
    return out;
}

} // namespace testing_support
