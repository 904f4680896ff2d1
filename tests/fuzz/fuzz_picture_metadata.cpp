// Metadata stripping over any bytes: it never reads past the end, stripping again changes
// nothing, and a picture that showed before shows the same after (orientation, pixels,
// GIF frames, the PNG chunks rendering reads). A small pixel limit keeps each run quick.
// sources: pictures/picture_metadata.cpp pictures/picture_format.cpp pictures/exif_orientation.cpp
// sources: pictures/picture_headers.cpp pictures/png_header.cpp pictures/decoders/bmp_decoder.cpp
// sources: pictures/upright_jpeg.cpp pictures/decoders/jpeg_decoder.cpp pictures/decoders/gif_decoder.cpp
#include "pictures/picture_metadata.h"

#include "tests/support/shown_pictures.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string before(reinterpret_cast<const char*>(data), size);
    const std::string once = withoutPersonalMetadata(ByteSpan(data, size));
    if (withoutPersonalMetadata(once) != once) {
        std::fprintf(stderr, "stripping again changed the file\n");
        std::abort();
    }
    const std::string difference = picture_files::shownDifference(before, once, {1000, 250000});
    if (!difference.empty()) {
        std::fprintf(stderr, "%s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
