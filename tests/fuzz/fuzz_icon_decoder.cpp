// Our ICO/CUR decoder over any bytes: the choice of image and its DIB; it may refuse,
// never read or write out of bounds.
// tools/fuzz.sh reads the sources from one line.
// clang-format off
// sources: pictures/picture_format.cpp pictures/picture_headers.cpp pictures/png_header.cpp pictures/decoders/bmp_decoder.cpp pictures/decoders/icon_decoder.cpp
// clang-format on
#include "pictures/decoders/icon_decoder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const PictureLimits limits{4096, 4000000};
    const ByteSpan bytes(data, size);
    if (auto image = chooseIconImage(bytes, limits)) {
        BgraPixels pixels;
        if (decodeIconImage(bytes, *image, &pixels, limits) &&
            (pixels.width != image->width || pixels.height != image->height)) {
            std::abort();
        }
    }
    return 0;
}
