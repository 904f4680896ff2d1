/*
 * Reads the Exif orientation of a JPEG and turns 24-bit rows to it. jpegOrientation walks the
 * marker segments before the first scan and hands the first APP1 segment that starts with the Exif
 * signature to Tiff, which reads only its first directory; any malformed step answers 1.
 * orientPixels maps each shown pixel back to a stored one through orientedSize and a table of
 * swaps and flips.
 */
#include "pictures/exif_orientation.h"

#include "pictures/pixel_rows.h"

#include <cstring>

namespace {

constexpr unsigned kOrientationTag = 0x0112;
constexpr unsigned kShortType = 3;

// The TIFF structure inside an Exif block: its byte order and the first directory.
class Tiff {
public:
    explicit Tiff(ByteSpan bytes) : b_(bytes) {}

    int orientation() {
        if (!b_.has(0, 8)) {
            return 1;
        }
        if (b_.u8(0) == 'I' && b_.u8(1) == 'I') {
            bigEndian_ = false;
        } else if (b_.u8(0) == 'M' && b_.u8(1) == 'M') {
            bigEndian_ = true;
        } else {
            return 1;
        }
        if (u16(2) != 42) {
            return 1;
        }
        // Only the first directory is read: no offset is followed twice, so no loop.
        const size_t directory = u32(4);
        if (!b_.has(directory, 2)) {
            return 1;
        }
        const unsigned count = u16(directory);
        for (unsigned i = 0; i < count; ++i) {
            // Each directory entry is 12 bytes: tag, type, count, then the value field, where a
            // SHORT value sits in the first two bytes in the file's byte order.
            const size_t entry = directory + 2 + size_t{12} * i;
            if (!b_.has(entry, 12)) {
                return 1;
            }
            if (u16(entry) != kOrientationTag) {
                continue;
            }
            const unsigned value = u16(entry + 8);
            // The first orientation entry decides: another type, a count other than one or a value
            // outside 1 to 8 gives 1 rather than a later entry.
            const bool sound =
                u16(entry + 2) == kShortType && u32(entry + 4) == 1 && value >= 1 && value <= 8;
            return sound ? static_cast<int>(value) : 1;
        }
        return 1;
    }

private:
    unsigned u16(size_t at) const { return bigEndian_ ? b_.be16(at) : b_.u16(at); }
    uint32_t u32(size_t at) const { return bigEndian_ ? b_.be32(at) : b_.u32(at); }

    ByteSpan b_;
    bool bigEndian_ = false;
};

} // namespace

int jpegOrientation(ByteSpan b) {
    if (!b.has(0, 2) || b.u8(0) != 0xFF || b.u8(1) != 0xD8) {
        return 1;
    }
    size_t at = 2;
    // Marker segments up to the first scan; every step moves on by at least two bytes.
    while (b.has(at, 2)) {
        if (b.u8(at) != 0xFF) {
            return 1;
        }
        const unsigned marker = b.u8(at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // These markers carry no length; start of scan (0xDA) or end of image (0xD9) ends the
        // search with 1.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // no length
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9 || !b.has(at + 2, 2)) {
            return 1;
        }
        // The length counts its own two bytes, so the body is length - 2 bytes from at + 4 and the
        // next marker is at at + 2 + length.
        const size_t length = b.be16(at + 2);
        if (length < 2 || !b.has(at + 2, length)) {
            return 1;
        }
        const size_t body = at + 4, bodyLength = length - 2;
        if (marker == 0xE1 && bodyLength >= 6 && std::memcmp(b.data + body, "Exif\0\0", 6) == 0) {
            return Tiff(ByteSpan(b.data + body + 6, bodyLength - 6)).orientation();
        }
        at += 2 + length;
    }
    return 1;
}

PictureSize orientedSize(PictureSize stored, int orientation) {
    return orientation >= 5 && orientation <= 8 ? PictureSize{stored.height, stored.width} : stored;
}

void orientPixels(const unsigned char* in, PictureSize stored, int orientation, unsigned char* out) {
    // Per orientation 1 to 8: whether the sides swap, then whether x and y run backwards.
    static const struct {
        bool swap, flipX, flipY;
    } kTurns[8] = {{false, false, false}, {false, true, false}, {false, true, true}, {false, false, true},
                   {true, false, false},  {true, false, true},  {true, true, true},  {true, true, false}};
    const auto& turn = kTurns[orientation >= 1 && orientation <= 8 ? orientation - 1 : 0];
    const int w = stored.width, h = stored.height;
    const PictureSize shown = orientedSize(stored, orientation);
    const size_t inStride = dibStride(w), outStride = dibStride(shown.width);
    for (int y = 0; y < shown.height; ++y) {
        unsigned char* row = out + outStride * static_cast<size_t>(y);
        for (int x = 0; x < shown.width; ++x) {
            // The stored pixel that shows at (x, y).
            const int u = turn.swap ? y : x, v = turn.swap ? x : y;
            // Example, orientation 6 on a stored 4 × 2 picture: shown is 2 × 4; shown (0, 0) reads
            // stored (0, 1) and shown (1, 0) reads stored (0, 0), a quarter turn clockwise.
            const int sx = turn.flipX ? w - 1 - u : u, sy = turn.flipY ? h - 1 - v : v;
            // Reads `in` while writing `out`, so the two must be separate buffers; the padding at
            // the ends of out's rows is left untouched.
            std::memcpy(row + 3 * static_cast<size_t>(x),
                        in + inStride * static_cast<size_t>(sy) + 3 * static_cast<size_t>(sx), 3);
        }
    }
}
