// A card file: a PNG with the card's source.
#include "card/file/card_file.h"
#include "card/encode/png_file.h"

#include <memory>
#include <vector>

// Stores the card's source as the first chunk, then the portrait split into pieces of at most
// kMaxPngChunkBytes, since no single chunk may be larger. For example, 20,000,000 bytes go as
// pieces of 8,000,000, 8,000,000 and 4,000,000.
std::string writeCardFile(const Card& card, const CardPixels& picture, const TextCodec& codec) {
    const std::string source = writeCardSource(card, codec);
    // An empty source, or one too large for a single chunk, gives an empty result and no file.
    if (source.empty() || source.size() > kMaxPngChunkBytes) {
        return {};
    }
    std::vector<PngChunk> chunks{{kSourceChunk, source}};
    if (!card.portrait.empty()) {
        const std::string& bytes = *card.portrait.bytes;
        for (size_t at = 0; at < bytes.size(); at += kMaxPngChunkBytes) {
            chunks.push_back({kPortraitChunk, bytes.substr(at, kMaxPngChunkBytes)});
        }
    }
    return encodePngFile(picture, chunks);
}

OpenedCard readCardFile(std::string_view file, const TextCodec& codec) {
    OpenedCard out;
    const PngFileContents png = readPngFile(file, {kSourceChunk, kPortraitChunk});
    if (png.error != PngFileContents::Error::None) {
        out.error = png.error == PngFileContents::Error::NotPng ? OpenedCard::Error::NotPng
                                                                : OpenedCard::Error::Damaged;
        return out;
    }
    const PngChunk* source = nullptr;
    std::string portrait;
    for (const PngChunk& c : png.chunks) {
        // Only the first source chunk counts. Portrait pieces are joined in file order, which puts
        // them back together as they were written.
        if (c.type == kSourceChunk && !source) {
            source = &c;
        } else if (c.type == kPortraitChunk) {
            portrait += c.data;
        }
    }
    if (!source) {
        out.error = OpenedCard::Error::NoSource;
        return out;
    }
    out.source = readCardSource(source->data, codec);
    if (out.source.error != CardSource::Error::None) {
        out.error = OpenedCard::Error::BadSource;
        return out;
    }
    if (out.source.hasPortrait) {
        // The joined length must match the byte count the source records, so a lost or extra piece
        // is caught. A card whose source records no portrait keeps none, whatever portrait chunks
        // the file holds.
        if (portrait.size() != out.source.portraitBytes) {
            out.error = OpenedCard::Error::PortraitLost;
            return out;
        }
        out.source.card.portrait.bytes = std::make_shared<const std::string>(std::move(portrait));
    }
    out.error = OpenedCard::Error::None;
    return out;
}
