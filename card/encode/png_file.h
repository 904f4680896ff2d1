// PNG files of a card through libpng: the card's picture with its alpha, optionally with
// chunks of our own before the image data; and reading such a file back.
#pragma once

#include "card/model/card_model.h"

#include <string>
#include <string_view>
#include <vector>

// A chunk of the file besides the picture's own: a four-letter type and its data.
struct PngChunk {
    std::string type;
    std::string data;
};

// libpng refuses to read a chunk larger than this (its default limit, which common
// readers keep), so no chunk we write is larger.
constexpr size_t kMaxPngChunkBytes = 8000000;

// The picture (premultiplied pixels, written unpremultiplied with alpha) and the chunks,
// which go before the image data. Empty on failure.
std::string encodePngFile(const CardPixels& picture, const std::vector<PngChunk>& chunks = {});

struct PngFileContents {
    enum class Error { None, NotPng, Damaged };
    Error error = Error::NotPng;
    int width = 0, height = 0;
    // The chunks of the types asked for, in file order, whole and with their checksums right.
    std::vector<PngChunk> chunks;
};

// Reads a PNG file whole, keeping the chunks of the given types, which come before the image
// data. The chunks after them are followed to the end with their checksums checked, not
// decoded, so that a cut or damaged file is found at little cost. Damaged: cut short, a
// checksum wrong, a chunk too large, no end, or anything else libpng refuses.
PngFileContents readPngFile(std::string_view file, const std::vector<std::string>& keepTypes);
