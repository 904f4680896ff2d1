// High-quality resampling of the card's pictures (the portrait, the frame at 2×): a
// Mitchell filter when shrinking, Catmull-Rom when enlarging (stb_image_resize).
#pragma once

#include "card/model/card_model.h"
#include "pictures/picture_view.h"

#include <cstddef>

// Pixels of `channels` bytes each (3: blue-green-red, 4: premultiplied blue-green-red-
// alpha), rows of strideBytes, top row first.
struct PixelView {
    const unsigned char* bytes = nullptr;
    int width = 0, height = 0;
    size_t strideBytes = 0;
    int channels = 4;
};

// The part `region` of the source (fractions of its width and height) resampled to
// width × height premultiplied pixels; a 3-channel source comes out opaque. Empty when
// either picture is empty.
CardPixels resampleTo(const PixelView& source, int width, int height, const PictureRegion& region = {});
