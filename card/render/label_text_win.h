// How the card's texts are drawn: a label's paint on the screen and the card renderer at
// any size share these.
#pragma once

#include <windows.h>

#include "card/model/card.h"

#include <string>
#include <vector>

// A label's font setting: the 60 bytes of an ANSI LOGFONT.
constexpr size_t kFontRecordSize = sizeof(LOGFONTA);
static_assert(sizeof(LOGFONTA) == 60, "the font setting is the 60-byte ANSI LOGFONT");

// How the card's texts are drawn: the label's paint, and the card renderer at any size.
struct LabelDrawing {
    int effectStepX = 1, effectStepY = 1; // how far one pixel of a shadow offset reaches
    // When set, the lines to draw from the top, one below the other, in place of the
    // text wrapped at the rectangle's width.
    const std::vector<std::string>* lines = nullptr;
};
// Draws text in r over what dc holds, in its font (the default GUI font when the record
// is not 60 bytes), colour, alignment, wrapping and effect. The font's lfHeight is used as
// given; clipping to the label is the caller's.
void drawLabelText(HDC dc, RECT r, const CardText& text, const LabelDrawing& drawing = {});
// The text drawn in r at a scale other than the card's own: its font and the shadow's
// steps scaled, and a wrapped text drawn as `lines`, the lines the card's own size breaks
// it into (ownLines), so that every size shows the same lines.
void drawLabelTextAtScale(HDC dc, RECT r, const CardText& own, const CardScale& scale,
                          const std::vector<std::string>& lines);
// Where a wrapped text breaks in its label at the card's own size, as the screen at 96
// dpi shows it; empty for an unwrapped text.
std::vector<std::string> ownLines(const CardText& own);
// Where DrawText breaks a wrapped text in r with dc's font: the lines, as substrings of the
// text (line breaks left out). Empty for an empty text.
std::vector<std::string> wrappedLines(HDC dc, const RECT& r, const CardText& text);
// The font a label creates from its record; null for the default GUI font.
HFONT createLabelFont(const std::string& record);
