// How a JPEG photo is meant to be turned, from the orientation tag of its Exif block,
// and the turn itself on 24-bit pixel rows.
#pragma once

#include "pictures/picture_format.h"

// The Exif orientation of a JPEG file: 1 (as stored) to 8. A file without an Exif block
// or tag, or one whose block is cut short or points outside itself, gives 1.
int jpegOrientation(ByteSpan jpeg);

// Orientations 5 to 8 turn the picture a quarter, so its sides swap.
PictureSize orientedSize(PictureSize stored, int orientation);

// Writes the stored picture (rows of dibStride(stored.width) bytes, top row first,
// blue-green-red) turned to `orientation` into `out`, which holds rows of the oriented
// size in the same layout. An orientation outside 1 to 8 copies as stored.
void orientPixels(const unsigned char* in, PictureSize stored, int orientation, unsigned char* out);
