// Our decoder of device-independent bitmaps: BMP files and the images inside icons and
// cursors. Headers of 12 (OS/2 1.x), 16 and 64 (OS/2 2.x), 40, 52, 56, 108 and 124
// bytes; 1, 2, 4, 8, 16, 24 and 32 bits a pixel; uncompressed, RLE8, RLE4 (pixels a run
// leaves unset stay transparent), bit fields and bit fields with alpha; rows bottom-up or
// top-down. A BMP whose rows or codes end early or fail shows what was decoded before,
// the rest transparent. Everything is checked against the data before any pixel memory
// is taken.
#pragma once

#include "pictures/bgra_pixels.h"
#include "pictures/picture_format.h"

#include <cstdint>
#include <optional>
#include <vector>

struct DibHeader {
    size_t headerSize = 0;
    int width = 0, height = 0; // height of the picture (an icon's mask rows not counted)
    bool topDown = false;
    unsigned bits = 0;
    uint32_t compression = 0;
    uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha (16 and 32 bits)
    bool alpha = false;               // the pixels carry alpha of their own
    std::vector<uint32_t> palette;    // 0xAARRGGBB, alpha 255
    size_t tableEnd = 0;              // where the header, masks and colour table end
};

// The header of the DIB that begins `dib`. An icon's DIB counts its AND mask in its
// height and has no file header; `paletteLimit` bounds the colour table (a BMP's pixels
// may start before the table claims to end).
std::optional<DibHeader> readDibHeader(ByteSpan dib, bool icon, const PictureLimits& limits = {},
                                       size_t paletteLimit = SIZE_MAX);

// The pixels of a DIB whose rows start `bits` into the data; an icon's AND mask follows
// its rows and makes pixels transparent. False when nothing of it decodes (an icon's
// image: when its rows are not all there).
bool decodeDibPixels(const DibHeader& header, ByteSpan bits, bool icon, BgraPixels* out);

// A BMP file's header and where its pixels start, when that is inside the file.
struct BmpLayout {
    DibHeader header;
    size_t pixelsAt = 0;
    bool whole = false; // every pixel row is in the file (RLE: a code is)
};
std::optional<BmpLayout> readBmpLayout(ByteSpan bytes, const PictureLimits& limits = {});

// A whole BMP file.
bool decodeBmp(ByteSpan bytes, BgraPixels* out, const PictureLimits& limits = {});
