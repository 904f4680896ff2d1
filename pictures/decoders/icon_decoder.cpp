/*
 * Decodes the DIB image an icon directory entry points at: the entry's bytes must lie inside the
 * file, and the pixels start where the header's colour table ends.
 */
#include "pictures/decoders/icon_decoder.h"

#include "pictures/decoders/bmp_decoder.h"

bool decodeIconImage(ByteSpan bytes, const IconImage& image, BgraPixels* out, const PictureLimits& limits) {
    if (image.png || !bytes.has(image.offset, image.length)) {
        return false;
    }
    const ByteSpan data(bytes.data + image.offset, image.length);
    std::optional<DibHeader> h = readDibHeader(data, true, limits);
    if (!h || h->tableEnd > data.size) {
        return false;
    }
    return decodeDibPixels(*h, ByteSpan(data.data + h->tableEnd, data.size - h->tableEnd), true, out);
}
