// Our BMP decoder over any bytes: it may refuse, never read or write out of bounds.
// sources: pictures/picture_format.cpp pictures/decoders/bmp_decoder.cpp
#include "pictures/decoders/bmp_decoder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const PictureLimits limits{4096, 4000000}; // smaller than the tool's, for speed
    BgraPixels pixels;
    if (decodeBmp(ByteSpan(data, size), &pixels, limits) &&
        pixels.bytes.size() != static_cast<size_t>(pixels.width) * pixels.height * 4) {
        std::abort();
    }
    return 0;
}
