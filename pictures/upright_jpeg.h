// JPEG photos as photo viewers show them: decoded, then turned by their Exif orientation.
#pragma once

#include "pictures/decoders/jpeg_decoder.h"

// decodeJpeg, with the pixels handed to `allocate` already turned upright. The sizes in
// `request` and `result` are those of the upright picture.
bool decodeUprightJpeg(ByteSpan bytes, const PixelAllocator& allocate, const JpegRequest& request = {},
                       JpegResult* result = nullptr);
