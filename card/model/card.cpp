// The card as plain data.
#include "card/model/card.h"
#include "card/model/card_layout.h"

#include <algorithm>
#include <cstring>

namespace {

// The ANSI LOGFONT: five 32-bit fields, eight bytes, then 32 bytes of face name.
constexpr size_t kRecordSize = 60;
// The face starts after five 32-bit fields (20 bytes) and eight single bytes, at 20 + 8 = 28; then
// 28 + 32 = 60.
constexpr size_t kFaceAt = 28;
constexpr size_t kFaceSize = 32;

// Little-endian: -12 (0xFFFFFFF4) is stored as F4 FF FF FF.
void putInt32(std::string& out, size_t at, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
    }
}

int32_t int32At(const std::string& in, size_t at) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) {
        // Each byte passes through unsigned char first, so a high byte is not sign-extended before
        // the shift.
        u |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + static_cast<size_t>(i)])) << (8 * i);
    }
    return static_cast<int32_t>(u);
}

} // namespace

bool CardFont::operator==(const CardFont& o) const {
    return height == o.height && width == o.width && escapement == o.escapement &&
           orientation == o.orientation && weight == o.weight && italic == o.italic &&
           underline == o.underline && strikeOut == o.strikeOut && charSet == o.charSet &&
           outPrecision == o.outPrecision && clipPrecision == o.clipPrecision && quality == o.quality &&
           pitchAndFamily == o.pitchAndFamily && face == o.face;
}

// The texts stay empty and the offset texts keep their default "0". Each font and each offset's
// left edge comes from the layout.
Card defaultCard() {
    Card card;
    for (size_t row = 0; row < kFontRows; ++row) {
        card.fonts[row] = layoutFont(static_cast<FontRow>(row));
    }
    for (size_t pair = 0; pair < kOffsetPairs; ++pair) {
        card.offsets[pair].left = offsetBase(static_cast<OffsetPair>(pair));
    }
    return card;
}

std::array<CardText, kCardFields> cardTexts(const Card& card) {
    std::array<CardText, kCardFields> out;
    // The output follows cardLabels' order, not CardField's. For example, out[3] is the skill 2
    // name, while CardField index 3 is the skill 1 note.
    size_t i = 0;
    for (const LabelLayout& l : cardLabels()) {
        CardText& t = out[i++];
        t.text = card.text(l.field);
        t.font = fontRecordOf(card.font(l.fontRow));
        t.textColour = l.textColour;
        t.horizontalAlignment = l.horizontalAlignment;
        t.verticalAlignment = l.verticalAlignment;
        t.wordWrap = l.wordWrap;
        t.rect = l.place;
        // The title's and the name's labels take the left edge they were last stepped to, in place
        // of their layout x.
        for (OffsetPair pair : {OffsetPair::Title, OffsetPair::Name}) {
            if (movedField(pair) == l.field) {
                t.rect.x = card.offset(pair).left;
            }
        }
    }
    return out;
}

std::string fontRecordOf(const CardFont& font) {
    // The record starts zero-filled and takes at most 31 face bytes, so byte 59 stays zero and the
    // face always ends with a terminator.
    std::string out(kRecordSize, '\0');
    putInt32(out, 0, font.height);
    putInt32(out, 4, font.width);
    putInt32(out, 8, font.escapement);
    putInt32(out, 12, font.orientation);
    putInt32(out, 16, font.weight);
    const uint8_t bytes[] = {font.italic,       font.underline,     font.strikeOut, font.charSet,
                             font.outPrecision, font.clipPrecision, font.quality,   font.pitchAndFamily};
    std::memcpy(&out[20], bytes, sizeof bytes);
    std::memcpy(&out[kFaceAt], font.face.data(), std::min(font.face.size(), kFaceSize - 1));
    return out;
}

bool cardFontOfRecord(const std::string& record, CardFont* font) {
    // Only a record of exactly 60 bytes is read; any other length leaves *font as it was.
    if (record.size() != kRecordSize) {
        return false;
    }
    CardFont f;
    f.height = int32At(record, 0);
    f.width = int32At(record, 4);
    f.escapement = int32At(record, 8);
    f.orientation = int32At(record, 12);
    f.weight = int32At(record, 16);
    uint8_t* fields[] = {&f.italic,       &f.underline,     &f.strikeOut, &f.charSet,
                         &f.outPrecision, &f.clipPrecision, &f.quality,   &f.pitchAndFamily};
    for (size_t i = 0; i < 8; ++i) {
        *fields[i] = static_cast<uint8_t>(record[20 + i]);
    }
    // A record from outside may lack its terminator.
    f.face.assign(record.data() + kFaceAt, strnlen(record.data() + kFaceAt, kFaceSize - 1));
    *font = std::move(f);
    return true;
}
