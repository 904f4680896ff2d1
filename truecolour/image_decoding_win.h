// Decoding image files held in memory, and the lifetime of the decoded images.
#pragma once

#include "winapi/gdiplus_win.h"

#include <cstddef>
#include <string_view>

// Decodes a complete image file (any format GDI+ reads) with frame 0 of its time
// dimension active. Null when the bytes don't decode. The image reads from its own copy
// of the bytes for as long as it lives; disposeImage releases all of it.
GpImage* decodeImage(std::string_view bytes);
// Disposes an image from decodeImage with the stream and block behind it. Any other
// image is only disposed.
void disposeImage(GpImage* image);
// How many images from decodeImage are alive (compacted ones included).
size_t liveDecodedImageCount();
// True for a live image from decodeImage.
bool isDecoded(GpImage* image);
// True when the image came from decodeImage of exactly these bytes.
bool isDecodedFrom(GpImage* image, std::string_view bytes);
// Replaces an image from decodeImage with a copy of its active frame alone (the decoder
// keeps pixels of its own beside the image's), which takes over the bytes and the
// stream. Returns the copy, or the image itself when no copy could be made.
GpImage* compactDecodedImage(GpImage* image);
