// Our decoder of the DIB images inside icons and cursors, for the image Windows would
// pick for a large box (chooseIconImage). A PNG image is left to the platform.
#pragma once

#include "pictures/bgra_pixels.h"
#include "pictures/picture_headers.h"

// The chosen DIB image of an ICO or CUR file; false for a PNG image or none.
bool decodeIconImage(ByteSpan bytes, const IconImage& image, BgraPixels* out,
                     const PictureLimits& limits = {});
