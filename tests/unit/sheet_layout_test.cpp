// Print sheets: the cards at their exact size inside the margins, the orientation that
// holds the most, and cut marks on every cut line that never touch any card's art.
#include "batch/sheets/sheet_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Tolerance in points for every position comparison in these tests.
constexpr double kEps = 1e-6;

// One paper and bleed combination; the per-setting tests loop over all of kSettings.
struct Setting {
    Paper paper;
    double bleedMm;
    const char* name;
};

// Bleeds span the accepted 0 to 3 mm range on both papers, the 3 mm upper bound included.
const Setting kSettings[] = {
    {Paper::A4, 0, "A4"},
    {Paper::A4, 3, "A4, 3 mm bleed"},
    {Paper::A4, 1.2, "A4, 1.2 mm bleed"},
    {Paper::Letter, 0, "Letter"},
    {Paper::Letter, 3, "Letter, 3 mm bleed"},
    {Paper::Letter, 0.5, "Letter, 0.5 mm"},
};

// The art box is the card's cut box grown by the bleed on every side; the margin, overlap and mark
// checks use it rather than the cut box.
SheetBox art(const SheetLayout& l, const SheetBox& card) {
    return {card.x - l.bleed, card.y - l.bleed, card.width + 2 * l.bleed, card.height + 2 * l.bleed};
}

// A point counts as inside when it lies at least kPageMarginPt from every page edge, less kEps.
bool insideMargins(const SheetLayout& l, double x, double y) {
    return x >= kPageMarginPt - kEps && y >= kPageMarginPt - kEps &&
           x <= l.pageWidth - kPageMarginPt + kEps && y <= l.pageHeight - kPageMarginPt + kEps;
}

// The segment comes no nearer the box than the mark gap.
bool clearOf(const SheetLine& m, const SheetBox& b) {
    const double left = std::min(m.x1, m.x2), right = std::max(m.x1, m.x2);
    const double top = std::min(m.y1, m.y2), bottom = std::max(m.y1, m.y2);
    // Clear means the mark's bounding box lies wholly beyond one side of the box widened by
    // kMarkGapPt; kEps lets a mark exactly at the gap pass.
    return right < b.x - kMarkGapPt + kEps || left > b.right() + kMarkGapPt - kEps ||
           bottom < b.y - kMarkGapPt + kEps || top > b.bottom() + kMarkGapPt - kEps;
}

// Both ends within kEps of x: a segment lying on the vertical line x.
bool vertical(const SheetLine& m, double x) {
    return std::abs(m.x1 - x) < kEps && std::abs(m.x2 - x) < kEps;
}
bool horizontal(const SheetLine& m, double y) {
    return std::abs(m.y1 - y) < kEps && std::abs(m.y2 - y) < kEps;
}

// Marks on the line x beyond both ends of [from, to]: one wholly above, one wholly below.
bool markedBothEnds(const std::vector<SheetLine>& marks, bool isVertical, double at, double from, double to) {
    bool before = false, after = false;
    for (const SheetLine& m : marks) {
        if (isVertical ? vertical(m, at) : horizontal(m, at)) {
            const double a = isVertical ? std::min(m.y1, m.y2) : std::min(m.x1, m.x2);
            const double b = isVertical ? std::max(m.y1, m.y2) : std::max(m.x1, m.x2);
            // A mark counts only when it is at least kMarkShortestPt long, so a stub on the right
            // line does not satisfy the check.
            before = before || (b < from && b - a >= kMarkShortestPt - kEps);
            after = after || (a > to && b - a >= kMarkShortestPt - kEps);
        }
    }
    return before && after;
}

} // namespace

// Each layout fills the page: the card count is columns × rows, for example 4 × 2 = 8 on landscape
// A4 with 3 mm bleed.
TEST(SheetLayout, HoldsTheMostCardsInTheBetterOrientation) {
    struct Case {
        Paper paper;
        double bleedMm;
        int columns, rows;
        bool landscape;
    } cases[] = {
        {Paper::A4, 0, 3, 3, false},
        {Paper::A4, 3, 4, 2, true},
        {Paper::Letter, 0, 3, 3, false},
        {Paper::Letter, 3, 3, 2, true},
    };
    for (const Case& c : cases) {
        const std::optional<SheetLayout> l = layoutSheet({c.paper, c.bleedMm, true});
        ASSERT_TRUE(l);
        EXPECT_EQ(l->columns, c.columns) << static_cast<int>(c.paper) << " " << c.bleedMm;
        EXPECT_EQ(l->rows, c.rows) << static_cast<int>(c.paper) << " " << c.bleedMm;
        EXPECT_EQ(l->landscape, c.landscape) << static_cast<int>(c.paper) << " " << c.bleedMm;
        EXPECT_EQ(static_cast<int>(l->cards.size()), c.columns * c.rows);
    }
}

// Page sizes are at 72 points per inch: A4's 210 mm is 210 / 25.4 × 72 ≈ 595.276, and landscape
// Letter turns 8.5 × 11 inches into 792 × 612.
TEST(SheetLayout, PagesAreTheirPaperInPoints) {
    const SheetLayout a4 = *layoutSheet({Paper::A4, 0, true});
    EXPECT_NEAR(a4.pageWidth, 595.276, 0.001);
    EXPECT_NEAR(a4.pageHeight, 841.890, 0.001);
    const SheetLayout letterLandscape = *layoutSheet({Paper::Letter, 3, true});
    EXPECT_DOUBLE_EQ(letterLandscape.pageWidth, 792);
    EXPECT_DOUBLE_EQ(letterLandscape.pageHeight, 612);
}

// NaN fails the range check as well, and exactly 3.0 mm passes, so the bound is inclusive.
TEST(SheetLayout, RefusesBleedsOutsideZeroToThreeMillimetres) {
    for (double mm : {-0.1, 3.01, 10.0, std::nan("")}) {
        EXPECT_FALSE(layoutSheet({Paper::A4, mm, true})) << mm;
    }
    EXPECT_TRUE(layoutSheet({Paper::A4, 3.0, true}));
}

// A 3 mm bleed is 3 × 72 / 25.4 ≈ 8.504 points; each card's cut box stays 62.738 × 87.969 mm
// whatever the bleed.
TEST(SheetLayout, CardsAreTheirExactSizeInsideTheMarginsAndNeverOverlap) {
    for (const Setting& s : kSettings) {
        const SheetLayout l = *layoutSheet({s.paper, s.bleedMm, true});
        EXPECT_NEAR(l.bleed, s.bleedMm * 72 / 25.4, kEps) << s.name;
        for (size_t i = 0; i < l.cards.size(); ++i) {
            const SheetBox& c = l.cards[i];
            EXPECT_NEAR(c.width / 72 * 25.4, 62.738, 0.001) << s.name;
            EXPECT_NEAR(c.height / 72 * 25.4, 87.969, 0.001) << s.name;
            const SheetBox a = art(l, c);
            EXPECT_TRUE(insideMargins(l, a.x, a.y) && insideMargins(l, a.right(), a.bottom()))
                << s.name << " " << i;
            // Comparing each card only with the earlier ones tests every pair once; art boxes that
            // merely touch count as apart, since cards without bleed share cut lines.
            for (size_t j = 0; j < i; ++j) {
                const SheetBox o = art(l, l.cards[j]);
                const bool apart = a.right() <= o.x + kEps || o.right() <= a.x + kEps ||
                                   a.bottom() <= o.y + kEps || o.bottom() <= a.y + kEps;
                EXPECT_TRUE(apart) << s.name << ": cards " << i << " and " << j << " overlap";
            }
        }
    }
}

TEST(SheetLayout, MarksEveryCutLineAtBothEndsAndNeverOverArt) {
    for (const Setting& s : kSettings) {
        const SheetLayout l = *layoutSheet({s.paper, s.bleedMm, true});
        // Every fill of a page, the last page's partial rows included.
        for (int count = 1; count <= l.perPage(); ++count) {
            const std::vector<SheetLine> marks = cutMarks(l, count);
            const std::string what = std::string(s.name) + ", " + std::to_string(count) + " cards";
            for (const SheetLine& m : marks) {
                EXPECT_TRUE(insideMargins(l, m.x1, m.y1) && insideMargins(l, m.x2, m.y2)) << what;
                for (int k = 0; k < count; ++k) {
                    EXPECT_TRUE(clearOf(m, art(l, l.cards[static_cast<size_t>(k)])))
                        << what << ": card " << k;
                }
            }
            // Each placed card's four edges must carry a mark past both ends of that edge, whether
            // the line is shared with a neighbour or not.
            for (int k = 0; k < count; ++k) {
                const SheetBox& c = l.cards[static_cast<size_t>(k)];
                EXPECT_TRUE(markedBothEnds(marks, true, c.x, c.y, c.bottom())) << what << ": left of " << k;
                EXPECT_TRUE(markedBothEnds(marks, true, c.right(), c.y, c.bottom()))
                    << what << ": right of " << k;
                EXPECT_TRUE(markedBothEnds(marks, false, c.y, c.x, c.right())) << what << ": top of " << k;
                EXPECT_TRUE(markedBothEnds(marks, false, c.bottom(), c.x, c.right()))
                    << what << ": bottom of " << k;
            }
        }
    }
}

TEST(SheetLayout, MarksOnlyTheLinesOfCardsOnThePage) {
    const SheetLayout l = *layoutSheet({Paper::A4, 0, true});
    // One card: its two vertical and two horizontal lines, each marked at both ends.
    EXPECT_EQ(cutMarks(l, 1).size(), 8u);
    // A full 3 × 3 page without bleed: 4 shared lines each way.
    EXPECT_EQ(cutMarks(l, 9).size(), 16u);
    // With bleed every card edge is its own line: 6 each way.
    EXPECT_EQ(cutMarks(*layoutSheet({Paper::A4, 1, true}), 9).size(), 24u);
    // With the layout's third setting false, cutMarks returns no marks at all; a count of zero
    // likewise gives none.
    EXPECT_TRUE(cutMarks(*layoutSheet({Paper::A4, 0, false}), 9).empty());
    EXPECT_TRUE(cutMarks(l, 0).empty());
}
