// The chunk layout of a PNG file, checked before GDI+ sees it: a file cut short or one
// whose chunks lie about their lengths is refused here rather than half decoded.
#pragma once

#include "pictures/picture_format.h"

#include <optional>

// Whether the bytes start with the eight-byte PNG signature.
bool hasPngSignature(ByteSpan bytes);

// The picture size of a PNG whose chunks are whole from the signature to IEND, with
// IHDR first and at least one IDAT; none otherwise, or when the size is over the limit.
std::optional<PictureSize> checkPng(ByteSpan bytes, const PictureLimits& limits = {});
