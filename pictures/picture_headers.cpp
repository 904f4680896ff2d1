/*
 * Checks BMP, icon and GIF headers against the file's length and the size limits before any pixels
 * are decoded. The BMP check relies on the BMP decoder's layout reader and accepts only a whole
 * layout. Icon and cursor directories are read entry by entry, with each image measured from its
 * PNG IHDR or DIB header, and the largest is kept. GIFs are walked block by block, collecting one
 * delay per frame and noting whether every frame is whole and has a colour table.
 */
#include "pictures/picture_headers.h"

#include "pictures/decoders/bmp_decoder.h"
#include "pictures/png_header.h"
#include "pictures/pixel_rows.h"

#include <cstring>

std::optional<PictureSize> checkBmpHeader(ByteSpan b, const PictureLimits& limits) {
    std::optional<BmpLayout> layout = readBmpLayout(b, limits);
    if (!layout || !layout->whole) {
        return std::nullopt;
    }
    return PictureSize{layout->header.width, layout->header.height};
}

namespace {

// A 16-byte directory entry holds the image's length at byte 8 and its offset at byte 12. The
// image must lie inside the file and hold at least 8 bytes.
std::optional<IconImage> readIconImage(ByteSpan b, size_t entryAt, const PictureLimits& limits) {
    IconImage img;
    img.length = b.u32(entryAt + 8);
    img.offset = b.u32(entryAt + 12);
    if (!b.has(img.offset, img.length) || img.length < 8) {
        return std::nullopt;
    }
    ByteSpan data(b.data + img.offset, img.length);
    if (hasPngSignature(data)) {
        // IHDR must be the first chunk, with the big-endian width and height 16 and 20 bytes in. A
        // PNG image is always recorded at 32 bits.
        if (!data.has(8, 24) || std::memcmp(data.data + 12, "IHDR", 4) != 0) {
            return std::nullopt;
        }
        const uint32_t w = data.be32(16), h = data.be32(20);
        if (!limits.allows(w, h)) {
            return std::nullopt;
        }
        img.width = static_cast<int>(w);
        img.height = static_cast<int>(h);
        img.bitCount = 32;
        img.png = true;
        return img;
    }
    // A DIB: info header, colour table, XOR rows, AND (mask) rows; height counts both.
    std::optional<DibHeader> h = readDibHeader(data, true, limits);
    if (!h) {
        return std::nullopt;
    }
    // Only the header, colour table and XOR rows at the height readDibHeader returns are required
    // to be present.
    const uint64_t needed = h->tableEnd + dibRowBytes(static_cast<uint64_t>(h->width), h->bits) * h->height;
    if (needed > img.length) {
        return std::nullopt; // the AND mask may be missing: the image shows without it
    }
    img.width = h->width;
    img.height = h->height;
    img.bitCount = static_cast<int>(h->bits);
    return img;
}

} // namespace

std::optional<IconImage> chooseIconImage(ByteSpan b, const PictureLimits& limits) {
    const PictureFormat kind = detectPictureFormat(b);
    if (kind != PictureFormat::Ico && kind != PictureFormat::Cur) {
        return std::nullopt;
    }
    const unsigned count = b.u16(4);
    std::optional<IconImage> best;
    for (unsigned i = 0; i < count; ++i) {
        const size_t entryAt = 6 + size_t{16} * i;
        if (!b.has(entryAt, 16)) {
            break; // a directory cut short: the whole entries before still count
        }
        std::optional<IconImage> img = readIconImage(b, entryAt, limits);
        if (!img) {
            continue;
        }
        // The larger area wins, and a tie goes to the higher bit count. When both are equal, the
        // earlier entry stays.
        const long long area = static_cast<long long>(img->width) * img->height;
        if (!best || area > static_cast<long long>(best->width) * best->height ||
            (area == static_cast<long long>(best->width) * best->height && img->bitCount > best->bitCount)) {
            best = img;
        }
    }
    return best;
}

// Because a terminator always ends at least one byte in, 0 cannot be a real result. When `at`
// reaches the end with no length byte left, 0 is returned and `cut` is left untouched.
size_t skipGifSubBlocks(ByteSpan b, size_t at, size_t* cut) {
    while (at < b.size) {
        const size_t n = b.u8(at);
        if (n == 0) {
            return at + 1;
        }
        if (!b.has(at + 1, n)) {
            if (cut) {
                *cut = at;
            }
            return 0;
        }
        at += 1 + n;
    }
    return 0;
}

std::optional<GifLayout> checkGif(ByteSpan b, const PictureLimits& limits) {
    if (detectPictureFormat(b) != PictureFormat::Gif || !b.has(0, 13)) {
        return std::nullopt;
    }
    GifLayout gif;
    gif.width = static_cast<int>(b.u16(6));
    gif.height = static_cast<int>(b.u16(8));
    if (!limits.allows(gif.width, gif.height)) {
        return std::nullopt;
    }
    size_t at = 13;
    const unsigned flags = b.u8(10);
    const bool globalTable = (flags & 0x80) != 0;
    if (globalTable) {
        // The table has 2^(n+1) entries of three bytes each; for example, low bits of 7 give 3 <<
        // 8 = 768 bytes.
        at += size_t{3} << ((flags & 7) + 1); // global colour table
    }
    int delay = kDefaultGifDelayMs;
    while (at < b.size) {
        const unsigned block = b.u8(at);
        if (block == 0x3B) {
            break; // trailer
        }
        if (block == 0x21) { // extension
            if (!b.has(at, 3)) {
                break;
            }
            const unsigned label = b.u8(at + 1);
            // A graphic control extension with a block size of at least 4 gives the delay in
            // hundredths of a second. For example, 5 gives 50 ms, while 1 gives 10 ms, which is
            // under the minimum and so becomes 100 ms.
            if (label == 0xF9 && b.has(at, 8) && b.u8(at + 2) >= 4) {
                const int cs = static_cast<int>(b.u16(at + 4));
                delay = cs * 10 < kMinGifDelayMs ? kDefaultGifDelayMs : cs * 10;
            }
            const size_t next = skipGifSubBlocks(b, at + 2);
            if (next == 0) {
                break;
            }
            at = next;
        } else if (block == 0x2C) { // image descriptor
            if (!b.has(at, 10)) {
                break;
            }
            const long long left = b.u16(at + 1), top = b.u16(at + 3), w = b.u16(at + 5), h = b.u16(at + 7);
            const unsigned imageFlags = b.u8(at + 9);
            // A frame reaching past the side limit from its offset ends the walk, while the frames
            // before it still count.
            if (!limits.allows(w, h) || left + w > limits.maxSide || top + h > limits.maxSide) {
                break;
            }
            gif.whole = gif.whole && (globalTable || (imageFlags & 0x80));
            at += 10;
            if (imageFlags & 0x80) {
                at += size_t{3} << ((imageFlags & 7) + 1); // local colour table
            }
            if (!b.has(at, 1) || b.u8(at) < 2 || b.u8(at) > 11) {
                break; // LZW minimum code size
            }
            const size_t next = skipGifSubBlocks(b, at + 1, &gif.cutSubBlockAt);
            // A cut frame still gets its delay. Resetting the delay afterwards makes a control
            // extension apply only to the next image.
            gif.frameDelaysMs.push_back(delay);
            if (next == 0) {
                gif.whole = false;
                break; // frame data cut short: what arrived of it shows
            }
            delay = kDefaultGifDelayMs;
            at = next;
        } else {
            break; // not a GIF block: what came before still counts
        }
    }
    if (gif.frameDelaysMs.empty()) {
        return std::nullopt;
    }
    return gif;
}
