// What another program may put on the clipboard: a packed DIB (CF_DIB, CF_DIBV5) and the
// chunk walk of a PNG.
// sources: pictures/clipboard_dib.cpp pictures/png_header.cpp pictures/picture_format.cpp
#include "pictures/clipboard_dib.h"
#include "pictures/png_header.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteSpan bytes(data, size);
    DibRequest request;
    request.limits = {4000, 4000000};
    OwnedPixels pixels;
    PictureSize got;
    if (readPackedDib(bytes, pixels.allocator(), request, &got)) {
        // Every pixel row the header claims was in the data, so a picture this large
        // needs at least a bit per pixel of it.
        const unsigned long long bitsNeeded = static_cast<unsigned long long>(got.width) * got.height;
        if (pixels.width() != got.width || pixels.height() != got.height || bitsNeeded > 8ull * size) {
            std::abort();
        }
    }
    if (auto png = checkPng(bytes)) {
        if (!PictureLimits{}.allows(png->width, png->height) ||
            detectPictureFormat(bytes) != PictureFormat::Png) {
            std::abort();
        }
    }
    return 0;
}
