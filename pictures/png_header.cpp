/*
 * Walks a PNG's chunks after its signature, checking that each declared length fits the bytes,
 * that IHDR comes first with 13 bytes and an allowed size, and that an IDAT comes before IEND. The
 * walk stops at IEND, and CRC values are not checked.
 */
#include "pictures/png_header.h"

#include <cstring>

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool isType(ByteSpan b, size_t at, const char* type) {
    return std::memcmp(b.data + at, type, 4) == 0;
}

} // namespace

bool hasPngSignature(ByteSpan b) {
    return b.has(0, 8) && std::memcmp(b.data, kSignature, 8) == 0;
}

std::optional<PictureSize> checkPng(ByteSpan b, const PictureLimits& limits) {
    if (!hasPngSignature(b)) {
        return std::nullopt;
    }
    PictureSize size;
    bool header = false, pixels = false;
    size_t at = 8;
    // Every chunk is a length, a type, its data and a CRC; each step moves on by at least 12.
    while (b.has(at, 12)) {
        const uint32_t length = b.be32(at);
        // The bound check covers the data and the 4-byte CRC; a length over 2³¹ − 1 is refused
        // before it is added.
        if (length > 0x7FFFFFFFu || !b.has(at + 8, size_t{length} + 4)) {
            return std::nullopt;
        }
        const size_t data = at + 8;
        if (!header) {
            if (!isType(b, at + 4, "IHDR") || length != 13) {
                return std::nullopt;
            }
            const uint32_t w = b.be32(data), h = b.be32(data + 4);
            if (!limits.allows(w, h)) {
                return std::nullopt;
            }
            size = {static_cast<int>(w), static_cast<int>(h)};
            header = true;
        } else if (isType(b, at + 4, "IDAT")) {
            pixels = true;
        } else if (isType(b, at + 4, "IEND")) {
            // An IEND before any IDAT refuses the file.
            return pixels ? std::optional<PictureSize>(size) : std::nullopt;
        }
        at = data + length + 4;
    }
    // Running out of whole chunks before IEND, including fewer than 12 trailing bytes, refuses the
    // file.
    return std::nullopt;
}
