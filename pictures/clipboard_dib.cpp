/*
 * Converts a packed DIB from clipboard bytes into 24-bit rows in blue, green, red order.
 * readLayout checks the header, masks, colour table and pixel rows against the span and stores
 * their offsets in a Layout. readPackedDib then allocates the output, asks usesAlpha whether the
 * alpha mask carries any set bit, and converts each pixel through pixelAt and the Channel scalers.
 * Partial alpha is blended over the request's background. Bottom-up rows are flipped so that
 * output row 0 is the picture's top.
 */
#include "pictures/clipboard_dib.h"

#include <cstdlib>

namespace {

constexpr uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;

// One channel of a bit-field pixel: where its bits lie and how to widen them to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    // shift counts the mask's trailing zero bits and max is the mask moved down by them: 0x03E0
    // gives shift 5 and max 31.
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (mask) {
            while (!((mask >> shift) & 1u)) {
                ++shift;
            }
            max = mask >> shift;
        }
    }
    unsigned of(uint32_t pixel) const {
        if (!mask) {
            return 0;
        }
        const uint64_t v = (pixel & mask) >> shift;
        // Widens a channel value to 0..255 with rounding: the 5-bit value 16 gives (16*255+15)/31
        // = 132.
        return static_cast<unsigned>((v * 255 + max / 2) / max);
    }
};

struct Layout {
    int width = 0, height = 0;
    bool topDown = false;
    unsigned bits = 0;
    Channel red, green, blue, alpha;
    size_t paletteAt = 0, paletteEntries = 0;
    size_t pixelsAt = 0, stride = 0;
};

bool readLayout(ByteSpan b, const PictureLimits& limits, Layout& l) {
    if (!b.has(0, 40)) {
        return false;
    }
    const uint32_t headerSize = b.u32(0);
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124) {
        return false;
    }
    const int32_t width = b.s32(4), height = b.s32(8);
    const unsigned planes = b.u16(12);
    l.bits = b.u16(14);
    const uint32_t compression = b.u32(16), coloursUsed = b.u32(32);
    // INT32_MIN is refused because std::abs of it would overflow.
    if (!b.has(0, headerSize) || planes != 1 || height == INT32_MIN) {
        return false;
    }
    // A negative height marks rows stored top-down.
    l.topDown = height < 0;
    l.width = width;
    l.height = std::abs(height);
    if (!limits.allows(l.width, l.height)) {
        return false;
    }
    size_t at = headerSize;
    const bool fields = compression == kBitFields || compression == kAlphaBitFields;
    switch (l.bits) {
    case 1:
    case 4:
    case 8:
    case 24:
        if (compression != kRgb) {
            return false;
        }
        break;
    case 16:
    case 32:
        if (compression != kRgb && !fields) {
            return false;
        }
        break;
    default:
        return false;
    }
    if (fields) {
        // A plain info header is followed by the masks; the larger headers hold them.
        const size_t masksAt = headerSize == 40 ? at : 40;
        // With a 40-byte header only compression 6 adds a fourth, alpha, mask. Headers of 56 bytes
        // or more always hold an alpha slot, even with compression 3; a 52-byte header holds three
        // masks.
        const bool withAlpha = headerSize == 40 ? compression == kAlphaBitFields : headerSize >= 56;
        if (!b.has(masksAt, withAlpha ? 16 : 12)) {
            return false;
        }
        l.red = Channel(b.u32(masksAt));
        l.green = Channel(b.u32(masksAt + 4));
        l.blue = Channel(b.u32(masksAt + 8));
        l.alpha = Channel(withAlpha ? b.u32(masksAt + 12) : 0);
        if (headerSize == 40) {
            // The pixel offset moves past the masks only for the 40-byte header, where they follow
            // it; larger headers count them in headerSize.
            at += withAlpha ? 16 : 12;
        }
        const uint64_t all = uint64_t{l.red.mask} | l.green.mask | l.blue.mask | l.alpha.mask;
        // Red, green and blue need a mask each, while alpha may be zero; 16-bit masks may not
        // reach past bit 15.
        if (!l.red.mask || !l.green.mask || !l.blue.mask || (l.bits == 16 && all > 0xFFFF)) {
            return false;
        }
    } else if (l.bits == 16) {
        // Uncompressed 16-bit pixels use 5 bits each for red, green and blue.
        l.red = Channel(0x7C00);
        l.green = Channel(0x03E0);
        l.blue = Channel(0x001F);
    } else if (l.bits >= 24) {
        l.red = Channel(0xFF0000);
        l.green = Channel(0x00FF00);
        l.blue = Channel(0x0000FF);
    }
    // Deeper pictures may carry a colour table too, only as a hint; it is skipped.
    if (l.bits <= 8) {
        // A count of zero means a full table: a 4-bit picture then gets 16 entries, 64 bytes.
        const uint32_t most = 1u << l.bits;
        if (coloursUsed > most) {
            return false;
        }
        l.paletteEntries = coloursUsed ? coloursUsed : most;
    } else {
        l.paletteEntries = coloursUsed;
    }
    l.paletteAt = at;
    // Deeper pictures with more than 2^24 table entries are refused.
    if (!b.has(at, size_t{4} * l.paletteEntries) || (l.bits > 8 && coloursUsed > (1u << 24))) {
        return false;
    }
    l.pixelsAt = at + 4 * l.paletteEntries;
    l.stride = static_cast<size_t>(dibRowBytes(static_cast<uint64_t>(l.width), l.bits));
    // Every row must lie in the span, so pixelAt and usesAlpha read without further bounds checks.
    return b.has(l.pixelsAt, l.stride * static_cast<size_t>(l.height));
}

uint32_t pixelAt(const unsigned char* row, unsigned bits, int x) {
    switch (bits) {
    case 1:
        // Leftmost pixel in the high bit: x = 10 reads byte 1, shifted right by 5.
        return (row[x / 8] >> (7 - x % 8)) & 1u;
    case 4:
        // Even x takes the high nibble, odd x the low one.
        return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xFu;
    case 8:
        return row[x];
    case 16:
        // Multi-byte pixels are little-endian.
        return row[2 * x] | (row[2 * x + 1] << 8);
    case 24: {
        const unsigned char* p = row + 3 * static_cast<size_t>(x);
        return p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
    }
    default: {
        const unsigned char* p = row + 4 * static_cast<size_t>(x);
        return p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    }
}

// Whether the alpha mask says anything: programs that fill it with zeros mean opaque.
bool usesAlpha(ByteSpan b, const Layout& l) {
    if (!l.alpha.mask) {
        return false;
    }
    // Stops at the first pixel with any alpha bit set; when none is set, every pixel is drawn
    // opaque.
    for (int y = 0; y < l.height; ++y) {
        const unsigned char* row = b.data + l.pixelsAt + l.stride * static_cast<size_t>(y);
        for (int x = 0; x < l.width; ++x) {
            if (pixelAt(row, l.bits, x) & l.alpha.mask) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// The layout is checked before allocate is called, so a refused header takes no memory.
bool readPackedDib(ByteSpan b, const PixelAllocator& allocate, const DibRequest& request, PictureSize* size) {
    Layout l;
    if (!readLayout(b, request.limits, l)) {
        return false;
    }
    unsigned char* out = allocate(l.width, l.height);
    if (!out) {
        return false;
    }
    const bool alpha = usesAlpha(b, l);
    // The background is 0x00RRGGBB; it is split into blue, green, red to match the output order.
    const unsigned bg[3] = {request.background & 0xFF, (request.background >> 8) & 0xFF,
                            (request.background >> 16) & 0xFF};
    const size_t outStride = dibStride(l.width);
    for (int y = 0; y < l.height; ++y) {
        // For bottom-up data, output row 0 reads the last stored row.
        const int stored = l.topDown ? y : l.height - 1 - y;
        const unsigned char* row = b.data + l.pixelsAt + l.stride * static_cast<size_t>(stored);
        unsigned char* o = out + outStride * static_cast<size_t>(y);
        for (int x = 0; x < l.width; ++x, o += 3) {
            const uint32_t v = pixelAt(row, l.bits, x);
            if (l.bits <= 8) {
                // An index past the table is black, as GDI shows it.
                const bool inTable = v < l.paletteEntries;
                // Table entries are blue, green, red, reserved; only the first three are copied.
                const unsigned char* entry = b.data + l.paletteAt + 4 * static_cast<size_t>(v);
                for (int c = 0; c < 3; ++c) {
                    o[c] = inTable ? entry[c] : 0;
                }
                continue;
            }
            const unsigned bgr[3] = {l.blue.of(v), l.green.of(v), l.red.of(v)};
            const unsigned a = alpha ? l.alpha.of(v) : 255;
            for (int c = 0; c < 3; ++c) {
                // Rounded blend of colour and background: colour 255 at alpha 128 over background
                // 0 gives (32640+127)/255 = 128.
                o[c] = static_cast<unsigned char>(a == 255 ? bgr[c]
                                                           : (bgr[c] * a + bg[c] * (255 - a) + 127) / 255);
            }
        }
    }
    // The size is written only when the caller asked for it.
    if (size) {
        *size = {l.width, l.height};
    }
    return true;
}
