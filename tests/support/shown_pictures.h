// Whether two files show the same picture in the tool, for the tests and the fuzzer of
// metadata stripping. Plain C++ over our decoders.
#pragma once

#include "pictures/decoders/gif_decoder.h"
#include "pictures/exif_orientation.h"
#include "pictures/picture_headers.h"
#include "pictures/png_header.h"
#include "pictures/upright_jpeg.h"

#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace picture_files {

// A PNG's chunks that rendering reads, as they stand: the critical ones and those of
// colour, transparency, density and animation, up to IEND.
inline std::vector<std::string> renderingChunks(const std::string& png) {
    static const std::set<std::string> kRendering = {"tRNS", "gAMA", "cHRM", "sRGB", "iCCP", "cICP",
                                                     "sBIT", "bKGD", "pHYs", "acTL", "fcTL", "fdAT"};
    std::vector<std::string> chunks;
    const ByteSpan b(png);
    for (size_t at = 8; b.has(at, 12) && b.has(at + 12, b.be32(at));) {
        const std::string type = png.substr(at + 4, 4);
        const size_t size = 12 + size_t{b.be32(at)};
        if (std::isupper(static_cast<unsigned char>(type[0])) || kRendering.count(type)) {
            chunks.push_back(png.substr(at, size));
        }
        if (type == "IEND") {
            break;
        }
        at += size;
    }
    return chunks;
}

// How `after` shows differently from `before` in the tool, or nothing when it shows the
// same: the same pixels from our decoders (a JPEG turned upright, every frame of a GIF),
// the same chunks for the platform's PNG decoder, the same bytes for the other kinds.
// A picture that did not show before may show now.
inline std::string shownDifference(const std::string& before, const std::string& after,
                                   const PictureLimits& limits = {}) {
    switch (detectPictureFormat(before)) {
    case PictureFormat::Jpeg: {
        if (jpegOrientation(ByteSpan(after)) != jpegOrientation(ByteSpan(before))) {
            return "the orientation changed";
        }
        JpegRequest request;
        request.limits = limits;
        OwnedPixels was, is;
        if (!decodeUprightJpeg(ByteSpan(before), was.allocator(), request)) {
            return {};
        }
        if (!decodeUprightJpeg(ByteSpan(after), is.allocator(), request)) {
            return "the JPEG no longer decodes";
        }
        if (is.width() != was.width() || is.height() != was.height()) {
            return "the JPEG's size changed";
        }
        for (int y = 0; y < was.height(); ++y) {
            for (int x = 0; x < was.width(); ++x) {
                if (is.at(x, y) != was.at(x, y)) {
                    return "the JPEG's pixel " + std::to_string(x) + "," + std::to_string(y) + " changed";
                }
            }
        }
        return {};
    }
    case PictureFormat::Gif: {
        const std::optional<GifLayout> wasLayout = checkGif(ByteSpan(before), limits),
                                       isLayout = checkGif(ByteSpan(after), limits);
        if (wasLayout &&
            (!isLayout || isLayout->width != wasLayout->width || isLayout->height != wasLayout->height ||
             isLayout->frameDelaysMs != wasLayout->frameDelaysMs)) {
            return "the GIF's screen or frames changed";
        }
        std::unique_ptr<GifFrames> was = GifFrames::open(ByteSpan(before), limits),
                                   is = GifFrames::open(ByteSpan(after), limits);
        if (was && !is) {
            return "the GIF no longer opens";
        }
        while (was && was->next()) {
            if (!is->next() || is->screen().bytes != was->screen().bytes) {
                return "the GIF's frame " + std::to_string(was->framesShown() - 1) + " changed";
            }
        }
        return {};
    }
    case PictureFormat::Png: {
        const std::optional<PictureSize> was = checkPng(ByteSpan(before), limits),
                                         is = checkPng(ByteSpan(after), limits);
        if (was && (!is || is->width != was->width || is->height != was->height ||
                    renderingChunks(after) != renderingChunks(before))) {
            return "the PNG's chunks that rendering reads changed";
        }
        return {};
    }
    default:
        return after == before ? std::string() : "the bytes changed";
    }
}

} // namespace picture_files
