// A card file: a PNG of the card at 741 × 1039 that also carries the card's source and its
// portrait's bytes, in private chunks before the image data, so that it shows as a
// picture anywhere and opens again for editing (docs/card-file.md).
#pragma once

#include "base/text_codec.h"
#include "card/file/card_source.h"
#include "card/model/card.h"

#include <string>
#include <string_view>

// The chunk types: ancillary, private, and not to be copied by an editor that changes the
// picture, which the source would then no longer describe.
constexpr const char* kSourceChunk = "tvSR";
constexpr const char* kPortraitChunk = "tvPT";

// The card file of a card whose picture (its print-size render) is given; the portrait is
// carried as the card holds it. Empty when a text has no UTF-8 form or the PNG cannot be
// made.
std::string writeCardFile(const Card& card, const CardPixels& picture, const TextCodec& codec);

struct OpenedCard {
    enum class Error {
        None,
        NotPng,       // not a PNG file at all
        NoSource,     // a PNG, but no card's source in it
        Damaged,      // cut short, a checksum wrong, a chunk too large
        BadSource,    // see `source`
        PortraitLost, // the portrait's bytes are not all there
    };
    Error error = Error::NotPng;
    CardSource source; // the card, and for BadSource what is wrong with it
};

// Reads a card file; the card comes with its portrait's bytes.
OpenedCard readCardFile(std::string_view file, const TextCodec& codec);
