#include "pictures/picture_metadata.h"

#include "pictures/exif_orientation.h"
#include "pictures/picture_headers.h"
#include "pictures/png_header.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

std::string unchanged(ByteSpan b) {
    return std::string(reinterpret_cast<const char*>(b.data), b.size);
}

// The kept parts, copied as they stand.
class Output {
public:
    explicit Output(ByteSpan from) : from_(from) {}
    void copy(size_t begin, size_t end) {
        bytes_.append(reinterpret_cast<const char*>(from_.data) + begin, end - begin);
    }
    void add(const std::string& bytes) { bytes_ += bytes; }
    std::string take() { return std::move(bytes_); }

private:
    ByteSpan from_;
    std::string bytes_;
};

// Whether the `length` bytes from `at` (those in the file) start with `prefix`.
template <size_t N> bool startsWith(ByteSpan b, size_t at, size_t length, const char (&prefix)[N]) {
    const size_t n = N - 1; // the literal's own terminator is not part of the prefix
    return length >= n && b.has(at, n) && std::memcmp(b.data + at, prefix, n) == 0;
}

// --- JPEG ---

constexpr unsigned kSos = 0xDA, kEoi = 0xD9, kApp0 = 0xE0, kApp2 = 0xE2, kApp14 = 0xEE, kCom = 0xFE;

// The code byte of the next marker at or after `at`, or the file's size. What is no
// marker is passed over as libjpeg passes over it (a stuffed FF 00 too), so both see the
// same markers.
size_t nextMarkerCode(ByteSpan b, size_t at) {
    for (;;) {
        while (at < b.size && b.u8(at) != 0xFF) {
            ++at;
        }
        while (at < b.size && b.u8(at) == 0xFF) {
            ++at;
        }
        if (at >= b.size || b.u8(at) != 0) {
            return at;
        }
        ++at;
    }
}

bool isRestart(unsigned code) {
    return code >= 0xD0 && code <= 0xD7;
}

// Where a scan's entropy-coded data ends: at the fill bytes before the first marker
// other than a restart, or at the file's end.
size_t entropyCodedEnd(ByteSpan b, size_t at) {
    while (at < b.size) {
        if (b.u8(at) != 0xFF) {
            ++at;
            continue;
        }
        size_t code = at + 1;
        while (code < b.size && b.u8(code) == 0xFF) {
            ++code;
        }
        if (code < b.size && b.u8(code) != 0 && !isRestart(b.u8(code))) {
            return at;
        }
        at = code + 1;
    }
    return b.size;
}

// The application segments decoders read: JFIF's density and thumbnail, the colour
// profile, Adobe's colour transform.
bool keptApplicationSegment(unsigned code, ByteSpan b, size_t body, size_t length) {
    switch (code) {
    case kApp0:
        return startsWith(b, body, length, "JFIF\0") || startsWith(b, body, length, "JFXX\0");
    case kApp2:
        return startsWith(b, body, length, "ICC_PROFILE\0");
    case kApp14:
        return startsWith(b, body, length, "Adobe");
    default:
        return false;
    }
}

// An APP1 Exif segment whose one directory holds the orientation alone.
std::string orientationSegment(int orientation) {
    std::string s("\xFF\xE1\0\x22"
                  "Exif\0\0"
                  "MM\0\x2A\0\0\0\x08"
                  "\0\x01"
                  "\x01\x12\0\x03\0\0\0\x01\0\0\0\0"
                  "\0\0\0\0",
                  36);
    s[4 + 6 + 8 + 2 + 9] = static_cast<char>(orientation);
    return s;
}

// Where the orientation goes: after the start marker and a JFIF segment that comes first,
// as files made by phones and by editors have it; the tool finds it there before all else.
size_t exifPlace(ByteSpan b) {
    if (b.has(2, 4) && b.u8(2) == 0xFF && b.u8(3) == kApp0) {
        const size_t length = b.be16(4);
        if (length >= 2 && b.has(4, length) && keptApplicationSegment(kApp0, b, 6, length - 2)) {
            return 4 + length;
        }
    }
    return 2;
}

std::string jpegWithout(ByteSpan b) {
    Output out(b);
    size_t at = 2;
    if (const int orientation = jpegOrientation(b); orientation != 1) {
        at = exifPlace(b);
        out.copy(0, at);
        out.add(orientationSegment(orientation));
    } else {
        out.copy(0, at);
    }
    for (;;) {
        const size_t codeAt = nextMarkerCode(b, at);
        if (codeAt >= b.size) {
            break;
        }
        const unsigned code = b.u8(codeAt);
        const size_t start = codeAt - 1;
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD9)) { // no length
            out.copy(start, codeAt + 1);
            if (code == kEoi) {
                break;
            }
            at = codeAt + 1;
            continue;
        }
        const size_t lengthAt = codeAt + 1;
        size_t end = b.size; // a segment cut short runs to the file's end
        if (b.has(lengthAt, 2)) {
            const size_t length = b.be16(lengthAt);
            if (length < 2) { // libjpeg reads on after the length
                at = lengthAt + 2;
                continue;
            }
            end = std::min(b.size, lengthAt + length);
        }
        const size_t body = std::min(end, lengthAt + 2);
        if (((code & 0xF0) != kApp0 && code != kCom) || keptApplicationSegment(code, b, body, end - body)) {
            out.copy(start, end);
        }
        if (end >= b.size) {
            break;
        }
        at = end;
        if (code == kSos) {
            at = entropyCodedEnd(b, end);
            out.copy(end, at);
        }
    }
    return out.take();
}

// --- PNG ---

bool keptChunk(const unsigned char* type) {
    if (type[0] >= 'A' && type[0] <= 'Z') {
        return true; // critical: the picture cannot be read without it
    }
    static const char kRendering[][5] = {"tRNS", "gAMA", "cHRM", "sRGB", "iCCP", "cICP",
                                         "sBIT", "bKGD", "pHYs", "acTL", "fcTL", "fdAT"};
    return std::any_of(std::begin(kRendering), std::end(kRendering),
                       [type](const char* kept) { return std::memcmp(type, kept, 4) == 0; });
}

std::string pngWithout(ByteSpan b) {
    if (!hasPngSignature(b)) {
        return unchanged(b);
    }
    Output out(b);
    out.copy(0, 8);
    // A chunk is its length, type, data and CRC. A length over 2^31 counts as cut short;
    // a tail too short to name a type is left out.
    for (size_t at = 8; b.has(at, 8);) {
        const uint32_t length = b.be32(at);
        const bool whole = length <= 0x7FFFFFFFu && b.has(at + 8, size_t{length} + 4);
        const size_t end = whole ? at + 12 + length : b.size;
        if (keptChunk(b.data + at + 4)) {
            out.copy(at, end);
        }
        if (!whole || std::memcmp(b.data + at + 4, "IEND", 4) == 0) {
            break;
        }
        at = end;
    }
    return out.take();
}

// --- GIF ---

// Whether the application extension whose sub-blocks start at `at` is the looping one.
bool loopingExtension(ByteSpan b, size_t at) {
    return b.has(at, 12) && b.u8(at) == 11 &&
           (std::memcmp(b.data + at + 1, "NETSCAPE2.0", 11) == 0 ||
            std::memcmp(b.data + at + 1, "ANIMEXTS1.0", 11) == 0);
}

// The end of the image (descriptor, colour table, LZW code size, data) at `at`, or 0
// when it runs past the file's end.
size_t gifImageEnd(ByteSpan b, size_t at) {
    if (!b.has(at, 10)) {
        return 0;
    }
    const unsigned flags = b.u8(at + 9);
    const size_t codeSize = at + 10 + ((flags & 0x80) ? size_t{3} << ((flags & 7) + 1) : 0);
    return b.has(codeSize, 1) ? skipGifSubBlocks(b, codeSize + 1) : 0;
}

std::string gifWithout(ByteSpan b) {
    size_t at = 13;
    if (b.has(0, at) && (b.u8(10) & 0x80)) {
        at += size_t{3} << ((b.u8(10) & 7) + 1); // global colour table
    }
    if (!b.has(0, at)) {
        return unchanged(b);
    }
    Output out(b);
    out.copy(0, at);
    while (at < b.size) {
        const unsigned block = b.u8(at);
        if (block == 0x3B) { // trailer
            out.copy(at, at + 1);
            break;
        }
        size_t end = 0;
        bool kept = true;
        if (block == 0x21 && b.has(at, 2)) { // extension: label, sub-blocks
            const unsigned label = b.u8(at + 1);
            kept = label != 0xFE && (label != 0xFF || loopingExtension(b, at + 2));
            end = skipGifSubBlocks(b, at + 2);
        } else if (block == 0x2C) {
            end = gifImageEnd(b, at);
        } else {
            break; // no GIF block, or an extension without its label
        }
        if (kept) {
            out.copy(at, end == 0 ? b.size : end);
        }
        if (end == 0) {
            break; // cut short
        }
        at = end;
    }
    return out.take();
}

} // namespace

std::string withoutPersonalMetadata(ByteSpan picture) {
    switch (detectPictureFormat(picture)) {
    case PictureFormat::Jpeg:
        return jpegWithout(picture);
    case PictureFormat::Png:
        return pngWithout(picture);
    case PictureFormat::Gif:
        return gifWithout(picture);
    default:
        return unchanged(picture);
    }
}
