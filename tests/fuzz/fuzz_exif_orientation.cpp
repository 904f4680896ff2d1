// The Exif orientation of a JPEG and the upright decode that turns the pixels by it.
// sources: pictures/exif_orientation.cpp pictures/upright_jpeg.cpp pictures/decoders/jpeg_decoder.cpp
// pictures/picture_format.cpp
#include "pictures/exif_orientation.h"
#include "pictures/upright_jpeg.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteSpan bytes(data, size);
    const int orientation = jpegOrientation(bytes);
    if (orientation < 1 || orientation > 8) {
        std::abort();
    }
    JpegRequest request;
    request.limits = {2000, 1000000};
    request.minWidth = 30;
    request.minHeight = 40;
    OwnedPixels pixels;
    JpegResult result;
    if (decodeUprightJpeg(bytes, pixels.allocator(), request, &result)) {
        // The pixels come upright: the allocation has the turned size of what was decoded.
        if (pixels.width() != result.decoded.width || pixels.height() != result.decoded.height ||
            orientedSize(result.full, orientation).width !=
                (orientation >= 5 ? result.full.height : result.full.width)) {
            std::abort();
        }
    }
    return 0;
}
