// Image files of a rendered card: JPEG through libjpeg's compressor and 24-bit BMP. PNG,
// which keeps the alpha, is written by the platform's encoder (card_export_win.cpp).
#pragma once

#include "card/model/card_model.h"

#include <string>

// Colour that shows where the card is transparent, in files without alpha.
constexpr uint32_t kFlattenBackground = 0xFFFFFF;

// Quality 95 with every channel at full resolution (no chroma subsampling). Empty when
// the picture is empty or libjpeg fails.
std::string encodeCardJpeg(const CardPixels& pixels, int quality = 95);
// 24-bit uncompressed BMP, bottom row first. Empty for an empty or oversized picture.
std::string encodeCardBmp(const CardPixels& pixels);
