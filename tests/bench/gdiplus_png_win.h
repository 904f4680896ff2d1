// GDI+'s PNG encoder, which the tool used before libpng: kept here to measure against.
#pragma once

#include "card/model/card_model.h"
#include "winapi/gdi_owner_win.h"
#include "winapi/gdiplus_win.h"

#include <objbase.h>

#include <string>
#include <vector>

// {557CF406-1A04-11D3-9A73-0000F81EF32E}: GDI+'s PNG encoder.
inline const CLSID kGdiplusPngEncoder = {
    0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

// The result is empty when a side is not positive, when argb does not hold exactly width * height
// pixels, or when any GDI+ or stream call fails.
inline std::string encodeWithGdiplus(const CardPixels& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.argb.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height)) {
        return {};
    }
    // Straight alpha: what PNG stores, so the encoder has nothing to convert.
    const std::vector<unsigned char> rgba = unpremultiplyToRgba(pixels);
    std::vector<unsigned char> bgra(rgba.size());
    // Bytes 0 and 2 of each pixel are swapped, turning RGBA into BGRA, the byte order
    // PixelFormat32bppARGB keeps in memory.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        bgra[i] = rgba[i + 2];
        bgra[i + 1] = rgba[i + 1];
        bgra[i + 2] = rgba[i];
        bgra[i + 3] = rgba[i + 3];
    }
    GpBitmap* bitmap = nullptr;
    // The bitmap is made on bgra's memory with a stride of width * 4, so bgra is kept alive until
    // the encode is done.
    if (gp::GdipCreateBitmapFromScan0(pixels.width, pixels.height, pixels.width * 4, PixelFormat32bppARGB,
                                      bgra.data(), &bitmap) != Gdiplus::Ok) {
        return {};
    }
    gdi::Image owner(bitmap);
    IStream* stream = nullptr;
    // With TRUE, the stream owns its HGLOBAL, so the bytes are copied out before Release.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || !stream) {
        return {};
    }
    std::string bytes;
    if (gp::GdipSaveImageToStream(bitmap, stream, &kGdiplusPngEncoder, nullptr) == Gdiplus::Ok) {
        HGLOBAL memory = nullptr;
        STATSTG stat{};
        if (SUCCEEDED(GetHGlobalFromStream(stream, &memory)) &&
            SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME))) {
            if (const void* p = GlobalLock(memory)) {
                // The length comes from Stat's cbSize, not from the size of the HGLOBAL, which can
                // be larger than what was written.
                bytes.assign(static_cast<const char*>(p), static_cast<size_t>(stat.cbSize.QuadPart));
                GlobalUnlock(memory);
            }
        }
    }
    stream->Release();
    return bytes;
}
