// Taking out of a picture file what can name a person or a place (where and when a photo
// was taken, with what, by whom, comments, editing history) before the file goes into a
// card that players share.
#pragma once

#include "pictures/picture_format.h"

#include <string>

// The picture file without the metadata that can name a person or a place; the
// compressed pixels and what decoding needs stay byte for byte, in their order. Formats
// without such metadata (BMP, ICO, CUR, PCX) and bytes that are no picture come back
// unchanged. Stripping what was stripped changes nothing.
//
// JPEG: keeps the start marker, every segment other than APPn and COM (tables, frame and
// scan headers, restart interval, ...), each scan's entropy-coded data with its restart
// markers, APP0 JFIF/JFXX, APP2 ICC_PROFILE, APP14 Adobe and the end marker. Drops every
// other APPn (Exif, XMP, IPTC, MPF, ...), COM and whatever follows the end marker (phones
// put further images there). An orientation other than 1, as jpegOrientation reads it,
// comes back as an Exif block holding that tag alone, after the start marker (and a JFIF
// segment that comes first).
// PNG: keeps the critical chunks and tRNS, gAMA, cHRM, sRGB, iCCP, cICP, sBIT, bKGD, pHYs
// and the animation's acTL, fcTL, fdAT; drops every other ancillary chunk (text, eXIf,
// tIME, ...) and whatever follows IEND.
// GIF: drops comment extensions and application extensions other than the looping one
// (NETSCAPE2.0, ANIMEXTS1.0); keeps every other block; nothing after the trailer.
//
// A damaged file is followed part by part (segment, chunk, block), each part kept or
// dropped by its kind:
// - a part cut short by the end of the file is the last one, kept as far as it goes when
//   its kind stays, so a decoder reads the same bytes up to the same end as before;
// - in a JPEG, bytes between segments that are no marker are passed over as libjpeg
//   passes over them, and left out, as is a segment's marker and length when the length
//   is below two (libjpeg reads on after it);
// - in a GIF, what is no block ends the file there, and so does a PNG's last few bytes
//   when they are too few to name a chunk;
// - a PNG without its whole signature, or a GIF whose header and global colour table are
//   not whole, comes back unchanged: no decoder takes it.
// So a picture that decoded before decodes to the same pixels after.
std::string withoutPersonalMetadata(ByteSpan picture);
inline std::string withoutPersonalMetadata(const std::string& picture) {
    return withoutPersonalMetadata(ByteSpan(picture));
}
