// Print-and-play sheets: where the cards and their cut marks go on a page. Pure arithmetic
// in PDF points (1/72 inch), from the page's top-left corner, y downwards.
//
// Each card is printed at exactly 741/300 × 1039/300 inches (its 300 dpi pixels at 100 %).
// Everything printed lies within 5 mm of the paper's edges. Neighbouring cards are two
// bleeds apart (touching without bleed), so that their art meets and no gutter wastes room
// a card could use; every cut line then runs straight across the grid and is marked where
// it leaves it, in the space around the grid, never over any card's art.
//
//   const std::optional<SheetLayout> layout = layoutSheet({Paper::A4, 3.0, true});
//   for (int k = 0; k < layout->perPage(); ++k) draw(layout->cards[k]); // art: expanded by layout->bleed
//   for (const SheetLine& m : cutMarks(*layout, cardsOnThisPage)) stroke(m);
#pragma once

#include <optional>
#include <vector>

enum class Paper { A4, Letter };

struct SheetOptions {
    Paper paper = Paper::A4;
    double bleedMm = 0; // 0 to kMaxBleedMm: art printed past each cut line
    bool cutMarks = true;
};

constexpr double kMaxBleedMm = 3;
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kCardWidthPt = 741.0 / 300.0 * 72.0;   // 177.84
constexpr double kCardHeightPt = 1039.0 / 300.0 * 72.0; // 249.36
constexpr double kPageMarginPt = 5 * kPointsPerMm;
// A cut mark starts this far from the art, and is at most (and at least) this long.
constexpr double kMarkGapPt = 1 * kPointsPerMm;
constexpr double kMarkLongestPt = 5 * kPointsPerMm;
constexpr double kMarkShortestPt = 1.5 * kPointsPerMm;

struct SheetBox {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
};

struct SheetLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct SheetLayout {
    double pageWidth = 0, pageHeight = 0; // as the page is turned
    bool landscape = false;
    int columns = 0, rows = 0;
    double bleed = 0;            // points the art reaches past each cut line
    std::vector<SheetBox> cards; // cut boxes, left to right, then top to bottom
    bool cutMarks = true;
    int perPage() const { return columns * rows; }
};

// The orientation that holds the most cards (portrait on a tie), the grid centred on the
// page. Nullopt when the bleed is outside 0 to kMaxBleedMm.
std::optional<SheetLayout> layoutSheet(const SheetOptions& options);

// The marks for a page holding the layout's first `count` cards: on both extensions of
// each of their cut lines, outside the art of the cards on the page. None when the layout
// has cut marks off.
std::vector<SheetLine> cutMarks(const SheetLayout& layout, int count);
