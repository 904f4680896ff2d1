// Card files: a PNG of the card that carries its source and portrait, read back whole,
// and every kind of damage found before anything is taken from the file.
#include "card/encode/png_file.h"
#include "card/file/card_file.h"
#include "card/model/card_layout.h"
#include "tests/support/iconv_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every write and read below goes through this one codec, so any text that is written is read back
// through the same conversion.
const IconvCodec codec;

// Pixels are packed as alpha, red, green and blue from the top byte down, and the default 741 by
// 1039 is the size the round trip checks back.
CardPixels gradientCard(int width = 741, int height = 1039) {
    CardPixels p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t a = x < 40 ? 0u : 255u; // a transparent strip, as a card without portrait has
            // Each channel is scaled by alpha, so the strip is all zero; at (300, 5) alpha is 255,
            // red is 300 % 256 = 44, green is 5 and blue is 127, giving 0xFF2C057F.
            p.argb.push_back(a << 24 | (a * (x % 256) / 255) << 16 | (a * (y % 256) / 255) << 8 | (a / 2));
        }
    }
    return p;
}

Card cardWithPortrait(size_t portraitBytes) {
    Card c = defaultCard();
    c.texts[static_cast<size_t>(CardField::Name)] = "岑晓";
    c.texts[static_cast<size_t>(CardField::Skill1Note)] = "每轮限一次，\r\n令一名同伴重置其潮印。";
    c.camp = 1;
    std::string photo(portraitBytes, '\0');
    // Adding i / 251 shifts the byte pattern once every 251 bytes, so stretches of the portrait
    // differ and a piece read from the wrong place would not compare equal; byte 251, for one, is
    // (1757 + 1) mod 256 = 222.
    for (size_t i = 0; i < photo.size(); ++i) {
        photo[i] = static_cast<char>(i * 7 + i / 251);
    }
    c.portrait.bytes = std::make_shared<const std::string>(std::move(photo));
    c.portrait.path = "C:\\相册\\lamp.jpg";
    c.portrait.view = {false, 0.75, -10, -20};
    return c;
}

// The offset of a chunk of this type in a PNG file, and its data's length.
size_t chunkAt(const std::string& png, const char* type, uint32_t* length) {
    // Walks the chunks from just past the 8-byte signature: each is a 4-byte length, a 4-byte
    // type, the data and a 4-byte checksum, so the next starts 12 + length further on. The walk
    // stops once fewer than 8 bytes remain, and *length is set only on a match.
    for (size_t at = 8; at + 8 <= png.size();) {
        const auto* b = reinterpret_cast<const unsigned char*>(png.data() + at);
        const uint32_t n = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
        if (std::memcmp(png.data() + at + 4, type, 4) == 0) {
            *length = n;
            return at;
        }
        at += 12 + size_t{n};
    }
    return std::string::npos;
}

TEST(CardFile, TheCardItsPictureAndItsPortraitComeBack) {
    // A portrait larger than one chunk holds goes in several.
    for (size_t portrait : {size_t{1}, size_t{5000}, kMaxPngChunkBytes + 17}) {
        const Card card = cardWithPortrait(portrait);
        const CardPixels picture = gradientCard();
        const std::string file = writeCardFile(card, picture, codec);
        ASSERT_FALSE(file.empty()) << portrait;
        const OpenedCard opened = readCardFile(file, codec);
        ASSERT_EQ(opened.error, OpenedCard::Error::None) << portrait;
        const Card& back = opened.source.card;
        EXPECT_EQ(back.texts, card.texts);
        EXPECT_EQ(back.fonts, card.fonts);
        EXPECT_EQ(back.camp, 1);
        ASSERT_TRUE(back.portrait.bytes);
        EXPECT_EQ(*back.portrait.bytes, *card.portrait.bytes) << portrait;
        // Only the file name of the portrait's path comes back, not its folder.
        EXPECT_EQ(back.portrait.path, "lamp.jpg");
        EXPECT_DOUBLE_EQ(back.portrait.view.scale, 0.75);

        // The picture is an ordinary PNG of the card, alpha included.
        const PngFileContents png = readPngFile(file, {});
        ASSERT_EQ(png.error, PngFileContents::Error::None);
        EXPECT_EQ(png.width, 741);
        EXPECT_EQ(png.height, 1039);
        // Our chunks lie before the image data, each within libpng's limit.
        uint32_t n = 0;
        // Both calls write n, and only the two offsets are used here.
        const size_t source = chunkAt(file, kSourceChunk, &n), idat = chunkAt(file, "IDAT", &n);
        ASSERT_NE(source, std::string::npos);
        EXPECT_LT(source, idat);
    }
}

TEST(CardFile, APngWithoutASourceOrNotAPngAtAllIsToldApart) {
    const std::string plain = encodePngFile(gradientCard(20, 10));
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(readCardFile(plain, codec).error, OpenedCard::Error::NoSource);
    EXPECT_EQ(readCardFile("BM not a png at all", codec).error, OpenedCard::Error::NotPng);
    // Empty input counts as not a PNG, not as a PNG without a source.
    EXPECT_EQ(readCardFile("", codec).error, OpenedCard::Error::NotPng);
}

TEST(CardFile, DamageAnywhereIsFoundAndNothingIsTaken) {
    const std::string file = writeCardFile(cardWithPortrait(3000), gradientCard(), codec);
    uint32_t sourceLength = 0, portraitLength = 0, idatLength = 0, endLength = 0;
    const size_t source = chunkAt(file, kSourceChunk, &sourceLength);
    const size_t portrait = chunkAt(file, kPortraitChunk, &portraitLength);
    const size_t idat = chunkAt(file, "IDAT", &idatLength);
    const size_t end = chunkAt(file, "IEND", &endLength);
    ASSERT_NE(end, std::string::npos);

    // XOR with 0x20 changes one bit of a single byte and leaves the file's length as it was.
    const auto flipped = [&](size_t at) {
        std::string f = file;
        f[at] = static_cast<char>(f[at] ^ 0x20);
        return f;
    };
    // Setting the first, most significant byte of the source's length to 0x10 makes that length at
    // least 0x10000000, which is 268435456 bytes.
    std::string huge = file; // the source's length claims far more than libpng takes
    huge[source] = 0x10;
    const struct {
        const char* what;
        std::string bytes;
        OpenedCard::Error error;
    } cases[] = {
        {"cut inside the source", file.substr(0, source + 8 + sourceLength / 2), OpenedCard::Error::Damaged},
        {"cut inside the portrait", file.substr(0, portrait + 8 + portraitLength / 2),
         OpenedCard::Error::Damaged},
        {"cut inside the picture", file.substr(0, idat + 8 + idatLength / 2), OpenedCard::Error::Damaged},
        {"no end", file.substr(0, end), OpenedCard::Error::Damaged},
        {"a source byte changed", flipped(source + 8 + sourceLength / 2), OpenedCard::Error::Damaged},
        {"a portrait byte changed", flipped(portrait + 8 + 100), OpenedCard::Error::Damaged},
        {"the source's checksum changed", flipped(source + 8 + sourceLength + 1), OpenedCard::Error::Damaged},
        {"a chunk past the limit", huge, OpenedCard::Error::Damaged},
    };
    // Each cut ends halfway through a chunk's data, and each flip hits a chunk's data or, for the
    // checksum case, the second byte of its CRC; every case must read as Damaged.
    for (const auto& c : cases) {
        const OpenedCard opened = readCardFile(c.bytes, codec);
        EXPECT_EQ(opened.error, c.error) << c.what;
    }
}

TEST(CardFile, ASourceThatDoesNotMatchWhatTheFileHoldsIsRefused) {
    const std::string source = writeCardSource(cardWithPortrait(3000), codec);
    const CardPixels picture = gradientCard(20, 10);
    // The portrait's bytes are not all there.
    const std::string lost =
        encodePngFile(picture, {{kSourceChunk, source}, {kPortraitChunk, std::string(2999, 'x')}});
    // The source was written for a 3000-byte portrait, but the portrait chunk holds only 2999
    // bytes.
    EXPECT_EQ(readCardFile(lost, codec).error, OpenedCard::Error::PortraitLost);
    // A source that is not a card's.
    const OpenedCard bad = readCardFile(encodePngFile(picture, {{kSourceChunk, "{\"format\": 1}"}}), codec);
    // A source holding only a format field is refused: the file's error is BadSource, and the
    // source's own error gives NotACard.
    EXPECT_EQ(bad.error, OpenedCard::Error::BadSource);
    EXPECT_EQ(bad.source.error, CardSource::Error::NotACard);
}

} // namespace
