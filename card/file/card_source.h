// A card's source as its card file carries it: the whole card as JSON in UTF-8, with a
// format version, so that the card opens again for editing. The portrait's bytes travel
// beside the source (card_file.h); the source names the picture's file, never its folder.
#pragma once

#include "base/text_codec.h"
#include "card/model/card.h"

#include <cstdint>
#include <string>
#include <string_view>

constexpr int kCardSourceVersion = 1;

// What a source holds beyond any card's reach is refused: a text longer than this many
// bytes of the program's code page, a source longer than kMaxSourceBytes, nesting deeper
// than kMaxSourceDepth.
constexpr size_t kMaxTextBytes = 8192;
constexpr size_t kMaxSourceBytes = 1 << 20;
constexpr int kMaxSourceDepth = 8;

// The source of a card; the portrait is described by its file name (the last part of its
// path) and its length in bytes. Empty when a text has no UTF-8 form.
std::string writeCardSource(const Card& card, const TextCodec& codec);

struct CardSource {
    enum class Error { None, NotJson, TooLarge, TooDeep, NotACard, NewerVersion, BadField };
    Error error = Error::NotJson;
    std::string field; // the field at fault, for BadField
    Card card;         // without the portrait's bytes; its path is the picture's file name
    bool hasPortrait = false;
    uint64_t portraitBytes = 0; // the length the portrait carried beside the source must have
};

// Reads a source; every length and value is checked before it is used.
CardSource readCardSource(std::string_view json, const TextCodec& codec);
