#include "pictures/decoders/bmp_decoder.h"

#include "pictures/pixel_rows.h"

#include <algorithm>

namespace {

enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6 };

bool paletted(unsigned bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8;
}

// One channel of a bit-field pixel, scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    unsigned shift = 0;
    uint32_t max = 0;
    explicit Channel(uint32_t m) : mask(m) {
        if (mask) {
            while (!((mask >> shift) & 1)) {
                ++shift;
            }
            max = mask >> shift;
        }
    }
    unsigned operator()(uint32_t pixel) const {
        if (!max) {
            return 0;
        }
        const uint64_t v = (pixel & mask) >> shift;
        return static_cast<unsigned>((v * 255 + max / 2) / max);
    }
};

void putPalette(BgraPixels* out, int x, int y, const std::vector<uint32_t>& palette, unsigned index) {
    // An index past the colour table shows black.
    const uint32_t c = index < palette.size() ? palette[index] : 0xFF000000u;
    out->set(x, y, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// The picture row that file row `fileRow` holds.
int pictureRow(const DibHeader& h, int fileRow) {
    return h.topDown ? fileRow : h.height - 1 - fileRow;
}

// Decodes until the codes end, fail or run past the last row; what was decoded before
// stays. False when no pixel was set.
bool decodeRle(const DibHeader& h, ByteSpan b, BgraPixels* out) {
    const bool four = h.compression == kRle4;
    int x = 0, row = 0; // row counts in the file's order
    size_t at = 0;
    bool any = false;
    auto put = [&](unsigned index) {
        if (x < h.width && row < h.height) {
            putPalette(out, x, pictureRow(h, row), h.palette, index);
            any = true;
        }
        ++x; // a run past the row's end is cut there
    };
    while (b.has(at, 2) && row < h.height) {
        const unsigned n = b.u8(at), v = b.u8(at + 1);
        at += 2;
        if (n > 0) {
            for (unsigned i = 0; i < n; ++i) {
                put(four ? (i % 2 == 0 ? v >> 4 : v & 15) : v);
            }
        } else if (v == 0) {
            x = 0;
            ++row;
        } else if (v == 1) {
            break;
        } else if (v == 2) {
            if (!b.has(at, 2)) {
                break;
            }
            x += static_cast<int>(b.u8(at));
            row += static_cast<int>(b.u8(at + 1));
            at += 2;
        } else {
            const size_t bytes = four ? (v + 1) / 2 : v;
            if (!b.has(at, bytes)) {
                break;
            }
            for (unsigned i = 0; i < v; ++i) {
                const unsigned byte = b.u8(at + (four ? i / 2 : i));
                put(four ? (i % 2 == 0 ? byte >> 4 : byte & 15) : byte);
            }
            at += (bytes + 1) & ~size_t{1};
        }
        x = std::min(x, h.width); // keeps a long row of runs from counting far
    }
    return any;
}

// The first `rows` rows of the file; the picture's other rows stay transparent.
void decodeRows(const DibHeader& h, ByteSpan b, int rows, BgraPixels* out) {
    const size_t stride = static_cast<size_t>(dibRowBytes(static_cast<uint64_t>(h.width), h.bits));
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
    bool anyAlpha = false;
    for (int r = 0; r < rows; ++r) {
        const unsigned char* in = b.data + stride * static_cast<size_t>(r);
        const int y = pictureRow(h, r);
        for (int x = 0; x < h.width; ++x) {
            if (paletted(h.bits)) {
                const size_t bit = static_cast<size_t>(x) * h.bits;
                const unsigned index = (in[bit / 8] >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
                putPalette(out, x, y, h.palette, index);
            } else if (h.bits == 24) {
                const unsigned char* p = in + 3 * static_cast<size_t>(x);
                out->set(x, y, p[2], p[1], p[0]);
            } else {
                const unsigned char* p = in + static_cast<size_t>(x) * (h.bits / 8);
                uint32_t v = p[0] | (uint32_t{p[1]} << 8);
                if (h.bits == 32) {
                    v |= (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
                }
                const unsigned a = h.alpha ? alpha(v) : 255;
                anyAlpha = anyAlpha || a != 0;
                out->set(x, y, red(v), green(v), blue(v), a);
            }
        }
    }
    if (h.alpha && !anyAlpha) {
        // Alpha all zero: the writer did not mean it; show the colours of the rows there are.
        for (int r = 0; r < rows; ++r) {
            unsigned char* p = out->row(pictureRow(h, r));
            for (int x = 0; x < h.width; ++x) {
                p[4 * static_cast<size_t>(x) + 3] = 255;
            }
        }
    }
}

// The rows of an uncompressed DIB that lie in `available` bytes: a row counts when its
// pixels are there, its padding need not be.
int rowsIn(const DibHeader& h, uint64_t available) {
    const uint64_t stride = dibRowBytes(static_cast<uint64_t>(h.width), h.bits);
    const uint64_t pixels = (static_cast<uint64_t>(h.width) * h.bits + 7) / 8;
    if (available < pixels) {
        return 0;
    }
    return static_cast<int>(
        std::min<uint64_t>(static_cast<uint64_t>(h.height), (available - pixels) / stride + 1));
}

// An icon's AND mask: a set bit leaves the pixel to the screen, transparent. A 32-bit
// image with alpha of its own ignores it. Where a monochrome image is not black under a
// set bit, it would invert the screen: that pixel shows black.
void applyMask(const DibHeader& h, ByteSpan mask, BgraPixels* out) {
    const size_t stride = static_cast<size_t>(dibRowBytes(static_cast<uint64_t>(h.width), 1));
    for (int r = 0; r < h.height; ++r) {
        const unsigned char* in = mask.data + stride * static_cast<size_t>(r);
        unsigned char* row = out->row(pictureRow(h, r));
        for (int x = 0; x < h.width; ++x) {
            if ((in[x / 8] >> (7 - x % 8)) & 1) {
                unsigned char* p = row + 4 * static_cast<size_t>(x);
                if (h.bits == 1 && (p[0] | p[1] | p[2]) != 0) {
                    p[0] = p[1] = p[2] = 0;
                } else {
                    p[3] = 0;
                }
            }
        }
    }
}

bool imageHasAlpha(const BgraPixels& p) {
    for (size_t i = 3; i < p.bytes.size(); i += 4) {
        if (p.bytes[i] != 0 && p.bytes[i] != 255) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<DibHeader> readDibHeader(ByteSpan b, bool icon, const PictureLimits& limits,
                                       size_t paletteLimit) {
    if (!b.has(0, 4)) {
        return std::nullopt;
    }
    DibHeader h;
    const uint32_t size = b.u32(0);
    h.headerSize = size;
    long long width, height; // the plane count, always 1, is not looked at: writers get it wrong
    uint32_t used = 0;
    size_t entry = 4;
    if (size == 12) {
        if (!b.has(0, 12)) {
            return std::nullopt;
        }
        width = b.u16(4);
        height = b.u16(6);
        h.bits = b.u16(10);
        entry = 3;
    } else if (size == 16 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 ||
               size == 124) {
        if (!b.has(0, size)) {
            return std::nullopt;
        }
        width = b.s32(4);
        height = b.s32(8);
        h.bits = b.u16(14);
        if (size >= 40) {
            h.compression = b.u32(16);
            used = b.u32(32);
        }
        if (size == 64 && h.compression != kRgb && h.compression != kRle8 && h.compression != kRle4) {
            return std::nullopt; // OS/2 Huffman and RLE24
        }
    } else {
        return std::nullopt;
    }
    if (height < 0) {
        if (icon) {
            return std::nullopt;
        }
        h.topDown = true;
        height = -height;
    }
    if (icon) {
        if (height % 2 != 0) {
            return std::nullopt;
        }
        height /= 2;
    }
    if (!limits.allows(width, height)) {
        return std::nullopt;
    }
    h.width = static_cast<int>(width);
    h.height = static_cast<int>(height);
    size_t at = size;
    switch (h.compression) {
    case kRgb:
        if (!paletted(h.bits) && h.bits != 16 && h.bits != 24 && h.bits != 32) {
            return std::nullopt;
        }
        if (h.bits == 16) {
            h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
        } else if (h.bits == 32) {
            h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
        }
        break;
    case kRle8:
    case kRle4:
        if (icon || h.bits != (h.compression == kRle8 ? 8u : 4u)) {
            return std::nullopt;
        }
        break;
    case kBitfields:
    case kAlphaBitfields: {
        if (h.bits != 16 && h.bits != 32) {
            return std::nullopt;
        }
        const unsigned count = h.compression == kAlphaBitfields ? 4 : 3;
        size_t from = 40;
        if (size == 40) {
            if (!b.has(40, 4 * count)) {
                return std::nullopt;
            }
            at += 4 * count; // the masks follow a plain info header
        } else if (size < 52) {
            return std::nullopt;
        }
        for (unsigned i = 0; i < 4; ++i) {
            const bool wanted = i < count || (size >= 56 && i == 3);
            // A 52-byte header holds the colour masks alone: an alpha mask is not in it.
            const bool inHeader = size == 40 || from + 4 * (i + 1) <= size;
            if (wanted && inHeader) {
                h.masks[i] = b.u32(from + 4 * i);
            }
        }
        h.alpha = h.masks[3] != 0;
        break;
    }
    default:
        return std::nullopt; // JPEG or PNG inside a BMP, or unknown
    }
    if (h.bits == 32 && icon && h.compression == kRgb) {
        h.masks[3] = 0xFF000000u; // an icon's 32-bit image carries alpha
        h.alpha = true;
    }
    if (paletted(h.bits)) {
        // A count past what the depth can index is cut to it.
        size_t entries = used != 0 && used < (1u << h.bits) ? used : (1u << h.bits);
        // Tables cut short by where the pixels start are common in the wild.
        const size_t room =
            paletteLimit > at ? (std::min(paletteLimit, b.size) - std::min(at, b.size)) / entry : 0;
        if (!icon) {
            entries = std::min(entries, room);
        }
        if (!b.has(at, entries * entry)) {
            return std::nullopt;
        }
        for (size_t i = 0; i < entries; ++i) {
            const size_t p = at + i * entry;
            h.palette.push_back(0xFF000000u | (uint32_t{b.u8(p + 2)} << 16) | (uint32_t{b.u8(p + 1)} << 8) |
                                b.u8(p));
        }
        at += entries * entry;
    }
    h.tableEnd = at;
    return h;
}

bool decodeDibPixels(const DibHeader& h, ByteSpan bits, bool icon, BgraPixels* out) {
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    const uint64_t pixelBytes =
        dibRowBytes(static_cast<uint64_t>(h.width), h.bits) * static_cast<uint64_t>(h.height);
    const uint64_t maskBytes =
        icon ? dibRowBytes(static_cast<uint64_t>(h.width), 1) * static_cast<uint64_t>(h.height) : 0;
    // A BMP cut short shows the rows it holds; an icon's image is whole or not shown.
    const int rows = rle ? 0 : rowsIn(h, bits.size);
    if (rle ? bits.size < 2 : (rows == 0 || (icon && rows < h.height))) {
        return false; // nothing to show
    }
    if (!out->allocate(h.width, h.height)) {
        return false;
    }
    if (rle) {
        return decodeRle(h, bits, out);
    }
    decodeRows(h, bits, rows, out);
    if (icon && pixelBytes + maskBytes <= bits.size && !(h.bits == 32 && imageHasAlpha(*out))) {
        applyMask(h, ByteSpan(bits.data + pixelBytes, static_cast<size_t>(maskBytes)), out);
    }
    return true;
}

std::optional<BmpLayout> readBmpLayout(ByteSpan b, const PictureLimits& limits) {
    constexpr size_t fileHeader = 14;
    if (!b.has(0, fileHeader + 4) || b.u8(0) != 'B' || b.u8(1) != 'M') {
        return std::nullopt;
    }
    const uint32_t pixelsAt = b.u32(10);
    const ByteSpan dib(b.data + fileHeader, b.size - fileHeader);
    const size_t tableLimit = pixelsAt > fileHeader ? pixelsAt - fileHeader : 0;
    std::optional<DibHeader> h = readDibHeader(dib, false, limits, tableLimit);
    if (!h || pixelsAt < fileHeader + h->headerSize || pixelsAt > b.size) {
        return std::nullopt;
    }
    const uint64_t available = b.size - pixelsAt;
    const bool rle = h->compression == kRle8 || h->compression == kRle4;
    const bool whole =
        rle ? available >= 2
            : dibRowBytes(static_cast<uint64_t>(h->width), h->bits) * static_cast<uint64_t>(h->height) <=
                  available;
    return BmpLayout{std::move(*h), pixelsAt, whole};
}

bool decodeBmp(ByteSpan b, BgraPixels* out, const PictureLimits& limits) {
    std::optional<BmpLayout> layout = readBmpLayout(b, limits);
    return layout &&
           decodeDibPixels(layout->header, ByteSpan(b.data + layout->pixelsAt, b.size - layout->pixelsAt),
                           false, out);
}
