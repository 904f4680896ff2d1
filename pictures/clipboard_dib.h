// Pictures as other programs put them on the clipboard: a packed device-independent
// bitmap (the CF_DIB and CF_DIBV5 formats), read without trusting anything its header
// claims beyond what the data really holds.
#pragma once

#include "pictures/picture_format.h"
#include "pictures/pixel_rows.h"

#include <cstdint>

struct DibRequest {
    PictureLimits limits;
    // Shows through pixels made transparent by an alpha mask (0x00RRGGBB).
    uint32_t background = 0xFFFFFF;
};

// A packed DIB: a BITMAPINFOHEADER, V4 or V5 header, its colour masks and colour table,
// then the pixel rows. 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or with bit
// fields, bottom-up or top-down. Gives 24-bit rows through `allocate`; false (and no
// allocation) for an unknown layout, or a header whose sizes the data does not hold.
bool readPackedDib(ByteSpan dib, const PixelAllocator& allocate, const DibRequest& request = {},
                   PictureSize* size = nullptr);
