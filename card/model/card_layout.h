// Where the card's parts lie and how its texts look: fixed by the layout, the same for
// every card. Places are on the card at its own scale (336 × 487).
#pragma once

#include "card/model/card.h"

#include <array>
#include <cstdint>

// One text label of the card.
struct LabelLayout {
    CardField field;
    FontRow fontRow;
    CardRect place; // at offset 0 for the title and the name
    // The font the layout gives it: face, character height in pixels, weight.
    const char* face;
    int characterHeight;
    int weight;
    uint32_t textColour; // COLORREF
    int horizontalAlignment;
    int verticalAlignment;
    bool wordWrap;
};

// The six labels bottom to top, as they are stacked on the card.
const std::array<LabelLayout, kCardFields>& cardLabels();
const LabelLayout& layoutOf(CardField field);

// The portrait box on the card.
constexpr CardRect kPortraitBox{14, 59, 305, 400};

// The left edge of the title's and the name's label at offset 0.
int offsetBase(OffsetPair pair);
// The label an offset moves.
CardField movedField(OffsetPair pair);
// The font a font row starts with (the first label of the row's layout font).
CardFont layoutFont(FontRow row);
