// A card's art extended past its cut lines for the print sheets: the edge pixels mirrored
// outward, so that a cut a little off the line still shows the card's own colours.
#pragma once

#include "card/model/card_model.h"

#include <string>

// The card's pixels per inch from its width: 300 for 741 wide, 600 for 1482; 0 for others.
int cardDpi(const CardPixels& card);

// The whole pixels a bleed of bleedMm takes at dpi, never more than bleedMm.
int bleedPixels(double bleedMm, int dpi);

// The card with n more pixels on every side, mirrored about each edge (the first pixel
// outside repeats the edge pixel). Empty for an empty card or a negative n.
CardPixels withBleed(const CardPixels& card, int n);

// The JPEG a sheet embeds for a card: withBleed at the card's dpi, flattened over white,
// quality 95 with no chroma subsampling. Empty when the card is not 741 × 1039 or twice that
// or when the encoder fails.
std::string sheetCardJpeg(const CardPixels& card, double bleedMm);
