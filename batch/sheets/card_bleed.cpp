/*
 * Prepares a card image for the print sheets: the card's dpi is found from its size, the bleed is
 * turned into whole pixels, and a mirrored border is added before the result is encoded as JPEG.
 * sheetCardJpeg chains these steps and gives nothing for a card of any other size.
 */
#include "batch/sheets/card_bleed.h"

#include "card/encode/card_encoders.h"

#include <cmath>

namespace {

// The index inside 0..size-1 that position reflects to, about the edges, however far out.
int mirrored(int position, int size) {
    const int period = 2 * size;
    // The double modulo keeps negative positions in range. With size 5, position -1 maps to 0 and
    // position 5 maps to 4.
    const int m = ((position % period) + period) % period;
    return m < size ? m : period - 1 - m;
}

} // namespace

int cardDpi(const CardPixels& card) {
    if (card.width == kPrintCard.width && card.height == kPrintCard.height) {
        return 300;
    }
    if (card.width == kPrint2xCard.width && card.height == kPrint2xCard.height) {
        return 600;
    }
    return 0;
}

int bleedPixels(double bleedMm, int dpi) {
    if (!(bleedMm > 0) || dpi <= 0) {
        return 0;
    }
    // 3 mm at 300 dpi is 35.43 pixels, which gives 35. The 1e-9 keeps an exact result from
    // rounding down one pixel.
    return static_cast<int>(std::floor(bleedMm / 25.4 * dpi + 1e-9));
}

CardPixels withBleed(const CardPixels& card, int n) {
    if (card.width <= 0 || card.height <= 0 || n < 0 ||
        card.argb.size() != static_cast<size_t>(card.width) * static_cast<size_t>(card.height)) {
        return {};
    }
    CardPixels out;
    out.width = card.width + 2 * n;
    out.height = card.height + 2 * n;
    out.argb.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    size_t k = 0;
    for (int y = 0; y < out.height; ++y) {
        const int sourceY = mirrored(y - n, card.height);
        for (int x = 0; x < out.width; ++x) {
            out.argb[k++] = card.at(mirrored(x - n, card.width), sourceY);
        }
    }
    return out;
}

std::string sheetCardJpeg(const CardPixels& card, double bleedMm) {
    const int dpi = cardDpi(card);
    if (dpi == 0) {
        return {};
    }
    return encodeCardJpeg(withBleed(card, bleedPixels(bleedMm, dpi)), 95);
}
