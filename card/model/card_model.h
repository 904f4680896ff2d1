// The card as plain data, read from the controls: what the card renderer draws at any
// size. Coordinates are those of the card on the screen (336 × 487).
#pragma once

#include "pictures/picture_view.h"

#include <array>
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

// One text of the card as its label draws it.
struct CardText {
    std::string text;
    int effect = 0;
    std::string font;        // the label's 60-byte font record; any other length is the default GUI font
    uint32_t textColour = 0; // COLORREF
    int horizontalAlignment = 0;
    int verticalAlignment = 1;
    bool wordWrap = false;
    CardRect rect; // the label's place on the card
};

struct CardModel {
    // Bottom to top: title, name, skill 1 name, skill 2 name, skill 1 note, skill 2 note.
    std::array<CardText, 6> texts;
    int titleOffset = 0;
    int nameOffset = 0;
    int camp = 0;
    int health = 0;
    std::string portrait; // the picture file's original bytes
    CardRect portraitBox{14, 59, 305, 400};
    // The part of the picture that fills the box; by default all of it, stretched.
    PictureRegion placement;
    // The least size the screen decodes the portrait at, so that a zoomed portrait drawn
    // at screen size is the one the screen shows (0 × 0: the box's own need).
    int portraitDecodeWidth = 0, portraitDecodeHeight = 0;
};

// A card's rectangle on a card of another size: each edge maps by the ratio of the
// widths (x) and of the heights (y), rounded to the nearest pixel.
CardRect scaleCardRect(const CardRect& r, CardSize to);
// A length along y (glyph heights, line heights, shadow offsets) on a card of another
// size; text keeps its proportions, so widths of glyphs scale the same way. Signs stay.
int scaleVertical(int length, CardSize to);
int scaleHorizontal(int length, CardSize to);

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
