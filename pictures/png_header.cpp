#include "pictures/png_header.h"

#include <cstring>

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t bigEndian32(ByteSpan b, size_t at) {
    return (uint32_t{b.data[at]} << 24) | (uint32_t{b.data[at + 1]} << 16) | (uint32_t{b.data[at + 2]} << 8) |
           b.data[at + 3];
}

bool isType(ByteSpan b, size_t at, const char* type) {
    return std::memcmp(b.data + at, type, 4) == 0;
}

} // namespace

std::optional<PictureSize> checkPng(ByteSpan b, const PictureLimits& limits) {
    if (!b.has(0, 8) || std::memcmp(b.data, kSignature, 8) != 0) {
        return std::nullopt;
    }
    PictureSize size;
    bool header = false, pixels = false;
    size_t at = 8;
    // Every chunk is a length, a type, its data and a CRC; each step moves on by at least 12.
    while (b.has(at, 12)) {
        const uint32_t length = bigEndian32(b, at);
        if (length > 0x7FFFFFFFu || !b.has(at + 8, size_t{length} + 4)) {
            return std::nullopt;
        }
        const size_t data = at + 8;
        if (!header) {
            if (!isType(b, at + 4, "IHDR") || length != 13) {
                return std::nullopt;
            }
            const uint32_t w = bigEndian32(b, data), h = bigEndian32(b, data + 4);
            if (!limits.allows(w, h)) {
                return std::nullopt;
            }
            size = {static_cast<int>(w), static_cast<int>(h)};
            header = true;
        } else if (isType(b, at + 4, "IDAT")) {
            pixels = true;
        } else if (isType(b, at + 4, "IEND")) {
            return pixels ? std::optional<PictureSize>(size) : std::nullopt;
        }
        at = data + length + 4;
    }
    return std::nullopt;
}
