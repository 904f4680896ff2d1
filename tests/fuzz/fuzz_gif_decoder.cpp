// Our GIF reader over any bytes: every frame composited, then a rewind and frame 0
// again; it may stop early, never read or write out of bounds.
// tools/fuzz.sh reads the sources from one line.
// clang-format off
// sources: pictures/picture_format.cpp pictures/picture_headers.cpp pictures/png_header.cpp pictures/decoders/bmp_decoder.cpp pictures/decoders/gif_decoder.cpp
// clang-format on
#include "pictures/decoders/gif_decoder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const PictureLimits limits{2048, 1000000};
    auto frames = GifFrames::open(ByteSpan(data, size), limits);
    if (!frames) {
        return 0;
    }
    int shown = 0;
    while (shown < 64 && frames->next()) {
        ++shown;
    }
    if (frames->framesShown() != shown) {
        std::abort();
    }
    if (frames->rewind() && shown > 0 && !frames->next()) {
        std::abort(); // frame 0 decoded once, so it decodes again
    }
    return 0;
}
