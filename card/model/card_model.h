// The card as an image: its sizes, places on it and its pixels. Coordinates are those of
// the card at its own scale (336 × 487, as the screen shows it at 96 dpi).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CardRect {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
};

struct CardSize {
    int width = 0, height = 0;
    bool operator==(const CardSize& o) const { return width == o.width && height == o.height; }
    bool operator!=(const CardSize& o) const { return !(*this == o); }
};

// The screen's card, the frame images' own size (print), and twice that.
constexpr CardSize kScreenCard{336, 487};
constexpr CardSize kPrintCard{741, 1039};
constexpr CardSize kPrint2xCard{1482, 2078};

// A card's rectangle on a card of another size: each edge maps by the ratio of the
// widths (x) and of the heights (y), rounded to the nearest pixel.
CardRect scaleCardRect(const CardRect& r, CardSize to);
// A length along y (glyph heights, line heights, shadow offsets) on a card of another
// size; text keeps its proportions, so widths of glyphs scale the same way. Signs stay.
int scaleVertical(int length, CardSize to);
int scaleHorizontal(int length, CardSize to);

// How the card's own coordinates map to the pixels of the card drawn at another scale:
// each edge of a place maps on its own, rounded to the nearest pixel (halves away from
// zero), so that neighbouring places never drift apart.
class CardScale {
public:
    // The card drawn at another size: x by the ratio of the widths, y of the heights.
    static CardScale toSize(CardSize size) {
        return {size.width, kScreenCard.width, size.height, kScreenCard.height};
    }
    // The card on a display of `dpi` logical pixels per inch (the card's own is 96).
    static CardScale atDpi(int dpi) { return {dpi, 96, dpi, 96}; }

    CardSize size() const { return {x(kScreenCard.width), y(kScreenCard.height)}; }
    CardRect rect(const CardRect& r) const {
        return {x(r.x), y(r.y), x(r.right()) - x(r.x), y(r.bottom()) - y(r.y)};
    }
    int x(int length) const { return scaled(length, numX_, denX_); }
    int y(int length) const { return scaled(length, numY_, denY_); }
    bool identity() const { return numX_ == denX_ && numY_ == denY_; }

private:
    constexpr CardScale(int numX, int denX, int numY, int denY)
        : numX_(numX), denX_(denX), numY_(numY), denY_(denY) {}
    static int scaled(int a, int num, int den);
    int numX_, denX_, numY_, denY_;
};

// Premultiplied 0xAARRGGBB pixels, top row first.
struct CardPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    uint32_t at(int x, int y) const {
        return argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// The pixels over an opaque colour (0x00RRGGBB): 24-bit blue-green-red rows, top row
// first, no padding.
std::vector<unsigned char> flattenToBgr(const CardPixels& pixels, uint32_t background);
// Straight (not premultiplied) red-green-blue-alpha bytes, top row first.
std::vector<unsigned char> unpremultiplyToRgba(const CardPixels& pixels);
