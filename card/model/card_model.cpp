/*
 * Maps lengths and rectangles from the card's own 336 × 487 coordinates onto a card of another
 * size, through CardScale's integer ratios. Also turns the premultiplied ARGB pixels into opaque
 * BGR bytes over a background colour, or into straight RGBA bytes.
 */
#include "card/model/card_model.h"

// a × num / den rounded to the nearest integer, halves away from zero.
int CardScale::scaled(int a, int num, int den) {
    // The product is taken in 64 bits so a long length times a print width cannot overflow.
    // Example: 85 to the print width gives 85 × 741 = 62985; 62985 + 168 = 63153, and 63153 / 336
    // = 187. For -85 the result is -187.
    const long long p = static_cast<long long>(a) * num;
    return static_cast<int>(p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den));
}

CardRect scaleCardRect(const CardRect& r, CardSize to) {
    return CardScale::toSize(to).rect(r);
}

int scaleVertical(int length, CardSize to) {
    return CardScale::toSize(to).y(length);
}
int scaleHorizontal(int length, CardSize to) {
    return CardScale::toSize(to).x(length);
}

std::vector<unsigned char> flattenToBgr(const CardPixels& pixels, uint32_t background) {
    std::vector<unsigned char> out;
    out.reserve(pixels.argb.size() * 3);
    for (uint32_t p : pixels.argb) {
        // With premultiplied colour, the background adds only the share left uncovered: component
        // + background × (255 − alpha) / 255, rounded. The bytes go out blue, green, red.
        const uint32_t keep = 255 - (p >> 24);
        for (int shift : {0, 8, 16}) {
            const uint32_t c = ((p >> shift) & 0xFF) + (((background >> shift) & 0xFF) * keep + 127) / 255;
            out.push_back(static_cast<unsigned char>(c > 255 ? 255 : c));
        }
    }
    return out;
}

std::vector<unsigned char> unpremultiplyToRgba(const CardPixels& pixels) {
    std::vector<unsigned char> out(pixels.argb.size() * 4);
    unsigned char* o = out.data();
    for (uint32_t p : pixels.argb) {
        const uint32_t a = p >> 24;
        if (a == 255 || a == 0) { // most of a card: opaque, or clear (premultiplied black)
            o[0] = static_cast<unsigned char>(p >> 16);
            o[1] = static_cast<unsigned char>(p >> 8);
            o[2] = static_cast<unsigned char>(p);
        } else {
            for (int i = 0, shift = 16; shift >= 0; ++i, shift -= 8) {
                // Divides by alpha with rounding, and clamps because a component above its alpha
                // would give more than 255. Example: alpha 128 and component 64 give (16320 + 64)
                // / 128 = 128.
                const uint32_t straight = (((p >> shift) & 0xFF) * 255 + a / 2) / a;
                o[i] = static_cast<unsigned char>(straight > 255 ? 255 : straight);
            }
        }
        o[3] = static_cast<unsigned char>(a);
        o += 4;
    }
    return out;
}
