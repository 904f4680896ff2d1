/*
 * Decodes a JPEG and turns it by its Exif orientation. Orientation 1 goes straight to decodeJpeg.
 * Otherwise the request's sizes are turned to the stored picture's axes, the decode goes into a
 * local buffer, and orientPixels writes the turned pixels into memory from the caller's allocator,
 * called only after a successful decode and with upright dimensions.
 */
#include "pictures/upright_jpeg.h"

#include "pictures/exif_orientation.h"

#include <vector>

bool decodeUprightJpeg(ByteSpan bytes, const PixelAllocator& allocate, const JpegRequest& request,
                       JpegResult* result) {
    const int orientation = jpegOrientation(bytes);
    if (orientation == 1) {
        return decodeJpeg(bytes, allocate, request, result);
    }
    // The decoder works on the stored picture, so the wanted sizes turn back to it.
    JpegRequest stored = request;
    const PictureSize wanted = orientedSize({request.minWidth, request.minHeight}, orientation);
    stored.minWidth = wanted.width;
    stored.minHeight = wanted.height;
    if (request.smallestFor) {
        // Turns the stored full size upright for the caller's function, then turns its answer
        // back; request is captured by reference, so the lambda must not outlive this call.
        stored.smallestFor = [&request, orientation](PictureSize full) {
            return orientedSize(request.smallestFor(orientedSize(full, orientation)), orientation);
        };
    }
    std::vector<unsigned char> pixels;
    const PixelAllocator keep = [&pixels](int w, int h) {
        pixels.resize(dibStride(w) * static_cast<size_t>(h));
        return pixels.data();
    };
    JpegResult decoded;
    const bool ok = decodeJpeg(bytes, keep, stored, &decoded);
    // The result is filled even when decoding fails, its sizes turned upright.
    if (result) {
        *result = decoded;
        result->full = orientedSize(decoded.full, orientation);
        result->decoded = orientedSize(decoded.decoded, orientation);
    }
    if (!ok) {
        return false;
    }
    const PictureSize upright = orientedSize(decoded.decoded, orientation);
    unsigned char* out = allocate(upright.width, upright.height);
    if (!out) {
        return false;
    }
    orientPixels(pixels.data(), decoded.decoded, orientation, out);
    return true;
}
