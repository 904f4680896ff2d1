// PNG files, Exif blocks and clipboard bitmaps made in memory for the tests. Plain C++:
// the PNG's pixels go into stored (uncompressed) deflate blocks, so no zlib is needed.
#pragma once

#include "tests/support/picture_files.h"

#include <cstdint>
#include <string>

namespace picture_files {

inline uint32_t crc32Of(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

inline std::string bigEndian32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

inline std::string pngChunk(const std::string& type, const std::string& data) {
    return bigEndian32(static_cast<uint32_t>(data.size())) + type + data + bigEndian32(crc32Of(type + data));
}

// An 8-bit RGBA PNG (colour type 6). alphaOf(x, y) gives each pixel's opacity.
template <typename Alpha> inline std::string pngFile(const Image& img, Alpha alphaOf) {
    std::string raw;
    for (int y = 0; y < img.height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < img.width; ++x) {
            const Rgb c = img.at(x, y);
            raw.push_back(static_cast<char>(red(c)));
            raw.push_back(static_cast<char>(green(c)));
            raw.push_back(static_cast<char>(blue(c)));
            raw.push_back(static_cast<char>(alphaOf(x, y)));
        }
    }
    std::string z("\x78\x01", 2);
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        z.push_back(last ? 1 : 0);
        Writer w;
        w.u16(static_cast<unsigned>(n)).u16(static_cast<unsigned>(~n & 0xFFFF));
        z += w.bytes + raw.substr(at, n);
        if (last) {
            break;
        }
    }
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    z += bigEndian32((b << 16) | a);
    const std::string header = bigEndian32(static_cast<uint32_t>(img.width)) +
                               bigEndian32(static_cast<uint32_t>(img.height)) +
                               std::string("\x08\x06\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", z) +
           pngChunk("IEND", "");
}
inline std::string pngFile(const Image& img) {
    return pngFile(img, [](int, int) { return 255; });
}

// The TIFF body of an Exif block holding one orientation entry, in either byte order.
inline std::string exifTiff(unsigned orientation, bool bigEndian = false) {
    auto u16 = [bigEndian](unsigned v) {
        return bigEndian ? std::string{static_cast<char>(v >> 8), static_cast<char>(v)}
                         : std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    auto u32 = [&u16, bigEndian](uint32_t v) {
        return bigEndian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16);
    };
    std::string t = bigEndian ? "MM" : "II";
    t += u16(42) + u32(8);
    t += u16(2);                                                  // two entries
    t += u16(0x010F) + u16(2) + u32(4) + std::string("Tvk\0", 4); // Make
    t += u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0);
    t += u32(0); // no next directory
    return t;
}

// A JPEG marker segment: the marker, its big-endian length, the body.
inline std::string jpegSegment(unsigned marker, const std::string& body) {
    const size_t length = body.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length)} +
           body;
}

// A JPEG's start marker, then whatever segments follow.
inline std::string jpegWith(const std::string& segments) {
    return std::string("\xFF\xD8", 2) + segments;
}

inline std::string exifSegment(const std::string& tiff) {
    return jpegSegment(0xE1, std::string("Exif\0\0", 6) + tiff);
}

// The JPEG with an APP1 Exif segment holding `tiff` put right after its start marker.
inline std::string withExif(const std::string& jpeg, const std::string& tiff) {
    return jpeg.substr(0, 2) + exifSegment(tiff) + jpeg.substr(2);
}

// Plain turns and mirrors, for building the stored form of an upright picture.
inline Image turnedClockwise(const Image& img) {
    Image out(img.height, img.width);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            out.at(img.height - 1 - y, x) = img.at(x, y);
        }
    }
    return out;
}
inline Image mirrored(const Image& img, bool sideways) {
    Image out(img.width, img.height);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            out.at(sideways ? img.width - 1 - x : x, sideways ? y : img.height - 1 - y) = img.at(x, y);
        }
    }
    return out;
}

// The stored picture that a viewer turns by Exif `orientation` into `upright`: 6 is
// stored a quarter turn anticlockwise (the viewer turns it clockwise), 8 the other way;
// 5 and 7 are 6 and 8 mirrored.
inline Image storedFor(const Image& upright, int orientation) {
    const Image cw = turnedClockwise(upright);
    switch (orientation) {
    case 2:
        return mirrored(upright, true);
    case 3:
        return mirrored(mirrored(upright, true), false);
    case 4:
        return mirrored(upright, false);
    case 5:
        return mirrored(cw, true);
    case 6:
        return turnedClockwise(turnedClockwise(cw));
    case 7:
        return mirrored(cw, false);
    case 8:
        return cw;
    default:
        return upright;
    }
}

// A packed 32-bit DIB as the clipboard's CF_DIBV5 holds it: a V5 header with bit fields
// (alpha in the top byte), bottom-up rows.
inline std::string dibV5(const Image& img, unsigned alpha = 255) {
    Writer w;
    w.u32(124).u32(static_cast<uint32_t>(img.width)).u32(static_cast<uint32_t>(img.height)).u16(1).u16(32);
    w.u32(3).u32(static_cast<uint32_t>(img.width * img.height * 4)).u32(2835).u32(2835).u32(0).u32(0);
    w.u32(0x00FF0000).u32(0x0000FF00).u32(0x000000FF).u32(0xFF000000);
    w.u32(0x73524742);                              // sRGB
    w.fill(36 + 12, 0).u32(4).u32(0).u32(0).u32(0); // endpoints, gamma, intent, profile, reserved
    for (int y = img.height - 1; y >= 0; --y) {
        for (int x = 0; x < img.width; ++x) {
            const Rgb c = img.at(x, y);
            w.u8(blue(c)).u8(green(c)).u8(red(c)).u8(alpha);
        }
    }
    return w.bytes;
}

// A packed DIB as CF_DIB holds it: the BMP file without its 14-byte file header.
inline std::string dibOf(const std::string& bmpFile) {
    return bmpFile.substr(14);
}

} // namespace picture_files
