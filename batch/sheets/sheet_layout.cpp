#include "batch/sheets/sheet_layout.h"

#include <algorithm>
#include <cmath>

namespace {

struct PaperSize {
    double width, height; // points, portrait
};

PaperSize paperSize(Paper paper) {
    return paper == Paper::Letter ? PaperSize{8.5 * 72, 11 * 72}
                                  : PaperSize{210 * kPointsPerMm, 297 * kPointsPerMm};
}

// How many cards, each with its bleed on both sides, fit along a length of page, leaving
// room for a mark at both ends when there are marks.
int fitAlong(double pageLength, double cardLength, double bleed, bool marks) {
    const double room = pageLength - 2 * kPageMarginPt - (marks ? 2 * (kMarkGapPt + kMarkShortestPt) : 0);
    return std::max(0, static_cast<int>(std::floor(room / (cardLength + 2 * bleed) + 1e-9)));
}

SheetLayout grid(double pageWidth, double pageHeight, double bleed, bool marks) {
    SheetLayout layout;
    layout.pageWidth = pageWidth;
    layout.pageHeight = pageHeight;
    layout.landscape = pageWidth > pageHeight;
    layout.bleed = bleed;
    layout.cutMarks = marks;
    layout.columns = fitAlong(pageWidth, kCardWidthPt, bleed, marks);
    layout.rows = fitAlong(pageHeight, kCardHeightPt, bleed, marks);
    const double stepX = kCardWidthPt + 2 * bleed, stepY = kCardHeightPt + 2 * bleed;
    const double left = (pageWidth - layout.columns * stepX) / 2 + bleed;
    const double top = (pageHeight - layout.rows * stepY) / 2 + bleed;
    for (int r = 0; r < layout.rows; ++r) {
        for (int c = 0; c < layout.columns; ++c) {
            layout.cards.push_back(SheetBox{left + c * stepX, top + r * stepY, kCardWidthPt, kCardHeightPt});
        }
    }
    return layout;
}

// The cut lines across one axis: both edges of each card along it, each once.
std::vector<double> cutPositions(double first, double length, double step, int count) {
    std::vector<double> at;
    for (int k = 0; k < count; ++k) {
        for (double edge : {first + k * step, first + k * step + length}) {
            if (at.empty() || edge - at.back() > 1e-6) {
                at.push_back(edge);
            }
        }
    }
    return at;
}

} // namespace

std::optional<SheetLayout> layoutSheet(const SheetOptions& options) {
    if (!(options.bleedMm >= 0 && options.bleedMm <= kMaxBleedMm)) {
        return std::nullopt;
    }
    const PaperSize paper = paperSize(options.paper);
    const double bleed = options.bleedMm * kPointsPerMm;
    SheetLayout portrait = grid(paper.width, paper.height, bleed, options.cutMarks);
    SheetLayout landscape = grid(paper.height, paper.width, bleed, options.cutMarks);
    return landscape.perPage() > portrait.perPage() ? landscape : portrait;
}

std::vector<SheetLine> cutMarks(const SheetLayout& layout, int count) {
    count = std::min(count, layout.perPage());
    if (!layout.cutMarks || count <= 0) {
        return {};
    }
    // The page's cards fill rows from the top: they span these columns and rows.
    const int columns = std::min(count, layout.columns);
    const int rows = (count + layout.columns - 1) / layout.columns;
    const SheetBox& first = layout.cards.front();
    const double stepX = kCardWidthPt + 2 * layout.bleed, stepY = kCardHeightPt + 2 * layout.bleed;
    const double artLeft = first.x - layout.bleed, artTop = first.y - layout.bleed;
    const double artRight = artLeft + columns * stepX, artBottom = artTop + rows * stepY;
    // Marks as long as the space outside the art allows, up to the longest.
    const double lengthX = std::min(kMarkLongestPt, artLeft - kPageMarginPt - kMarkGapPt);
    const double lengthY = std::min(kMarkLongestPt, artTop - kPageMarginPt - kMarkGapPt);
    std::vector<SheetLine> marks;
    for (double x : cutPositions(first.x, kCardWidthPt, stepX, columns)) {
        marks.push_back({x, artTop - kMarkGapPt - lengthY, x, artTop - kMarkGapPt});
        marks.push_back({x, artBottom + kMarkGapPt, x, artBottom + kMarkGapPt + lengthY});
    }
    for (double y : cutPositions(first.y, kCardHeightPt, stepY, rows)) {
        marks.push_back({artLeft - kMarkGapPt - lengthX, y, artLeft - kMarkGapPt, y});
        marks.push_back({artRight + kMarkGapPt, y, artRight + kMarkGapPt + lengthX, y});
    }
    return marks;
}
