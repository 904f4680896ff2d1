// The card's fixed layout.
#include "card/model/card_layout.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr uint8_t kGb2312Charset = 134;

} // namespace

const std::array<LabelLayout, kCardFields>& cardLabels() {
    // Each row holds: field, font row, place (x, y, width, height), face, character height,
    // weight, colour, horizontal and vertical alignment, and word wrap. Only the two notes wrap.
    static const std::array<LabelLayout, kCardFields> labels = {{
        {CardField::Title, FontRow::Title, {85, 20, 146, 32}, "宋体", 12, 400, kWhite, 0, 1, false},
        {CardField::Name, FontRow::Name, {45, 309, 192, 32}, "楷体_GB2312", 35, 700, kWhite, 0, 1, false},
        {CardField::Skill1Name, FontRow::Skill, {33, 364, 70, 26}, "黑体", 20, 400, kWhite, 0, 1, false},
        {CardField::Skill2Name, FontRow::Skill, {32, 413, 70, 26}, "黑体", 20, 400, kWhite, 0, 1, false},
        {CardField::Skill1Note, FontRow::Note, {75, 364, 244, 61}, "宋体-PUA", 14, 700, kBlack, 0, 1, true},
        {CardField::Skill2Note, FontRow::Note, {75, 411, 244, 71}, "宋体-PUA", 14, 700, kBlack, 0, 1, true},
    }};
    return labels;
}

const LabelLayout& layoutOf(CardField field) {
    for (const LabelLayout& l : cardLabels()) {
        if (l.field == field) {
            return l;
        }
    }
    // Reached only for a field that is not in the table; the title's layout is returned.
    return cardLabels().front();
}

int offsetBase(OffsetPair pair) {
    // For example, Title gives 85 and Name gives 45, the x of their labels in the table.
    return layoutOf(movedField(pair)).place.x;
}

CardField movedField(OffsetPair pair) {
    return pair == OffsetPair::Title ? CardField::Title : CardField::Name;
}

CardFont layoutFont(FontRow row) {
    for (const LabelLayout& l : cardLabels()) {
        if (l.fontRow == row) {
            CardFont f;
            // The height is negative, so under LOGFONT's rule it sets the character height rather
            // than the cell height. Example: the Name row gives -35 at weight 700. The Skill row
            // takes the skill 1 name's label, the first of that row.
            f.height = -l.characterHeight;
            f.weight = l.weight;
            f.charSet = kGb2312Charset;
            f.face = l.face;
            return f;
        }
    }
    return {};
}
