// Drawing a card text as its label draws it, and where a wrapped text breaks.
#include "card/render/label_text_win.h"
#include "winapi/dib_canvas_win.h"
#include "winapi/gdi_owner_win.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The record must be exactly kFontRecordSize bytes, or the result is null and callers fall back to
// DEFAULT_GUI_FONT. Height, weight, style and face come from the record, and the charset,
// precision, quality and pitch fields are overwritten.
HFONT createLabelFont(const std::string& record) {
    if (record.size() != kFontRecordSize) {
        return nullptr;
    }
    LOGFONTA lf;
    std::memcpy(&lf, record.data(), sizeof lf);
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    return CreateFontIndirectA(&lf);
}

namespace {

// Alignment 1 is centred, 2 is right-aligned, and any other value is left-aligned. Wrapped text
// ignores verticalAlignment.
UINT labelFlags(const CardText& t) {
    UINT flags = DT_NOCLIP;
    if (t.horizontalAlignment == 1) {
        flags |= DT_CENTER;
    } else if (t.horizontalAlignment == 2) {
        flags |= DT_RIGHT;
    }
    if (t.wordWrap) {
        flags |= DT_WORDBREAK | DT_VCENTER;
    } else {
        flags |= DT_SINGLELINE;
        if (t.verticalAlignment == 1) {
            flags |= DT_VCENTER;
        } else if (t.verticalAlignment == 2) {
            flags |= DT_BOTTOM;
        }
    }
    return flags;
}

// The horizontal alignment alone, for one line drawn from the top.
UINT lineFlags(const CardText& t) {
    // A line drawn this way keeps only the label's horizontal alignment, so its wrapping and
    // vertical placement come from the caller's rectangle.
    return (labelFlags(t) & (DT_CENTER | DT_RIGHT)) | DT_NOCLIP | DT_SINGLELINE;
}

} // namespace

void drawLabelText(HDC dc, RECT r, const CardText& t, const LabelDrawing& drawing) {
    if (t.text.empty()) {
        return;
    }
    gdi::Font created(createLabelFont(t.font));
    gdi::SelectGuard font(dc,
                          created ? static_cast<HGDIOBJ>(created.get()) : GetStockObject(DEFAULT_GUI_FONT));
    // A transparent background lets the effect layer and the main text overlap without either one
    // painting over the other.
    SetBkMode(dc, TRANSPARENT);

    const UINT flags = labelFlags(t);
    // The line height is read after the font is selected, so it matches the font actually used.
    int lineHeight = 0;
    if (drawing.lines) {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        lineHeight = tm.tmHeight;
    }
    auto draw = [&](RECT rect) {
        if (!drawing.lines) {
            DrawTextA(dc, t.text.c_str(), static_cast<int>(t.text.size()), &rect, flags);
            return;
        }
        // Each given line gets its own rectangle, one line high, stacked from the top. Empty lines
        // are not drawn but still move the next line down.
        for (const std::string& line : *drawing.lines) {
            RECT lineRect{rect.left, rect.top, rect.right, rect.top + lineHeight};
            if (!line.empty()) {
                DrawTextA(dc, line.c_str(), static_cast<int>(line.size()), &lineRect, lineFlags(t));
            }
            rect.top += lineHeight;
        }
    };
    const int dx = drawing.effectStepX, dy = drawing.effectStepY;
    switch (t.effect) {
    // Effect 1 draws a white copy one step down and to the right, underneath the coloured text.
    case 1:
        SetTextColor(dc, RGB(255, 255, 255));
        draw({r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
        break;
    // Effect 2 draws the white copy in place, then moves r, so the coloured text lands one step
    // off.
    case 2:
        SetTextColor(dc, RGB(255, 255, 255));
        draw(r);
        OffsetRect(&r, dx, dy);
        break;
    // Effect 3 draws a black copy two steps down and to the right.
    case 3:
        SetTextColor(dc, RGB(0, 0, 0));
        draw({r.left + 2 * dx, r.top + 2 * dy, r.right + 2 * dx, r.bottom + 2 * dy});
        break;
    default:
        break;
    }
    SetTextColor(dc, t.textColour);
    draw(r);
}

namespace {

// Text drawn in black on white, one line high, wide enough for text that runs past the
// label: two drawings are the same line when their pixels are.
class LineScratch {
public:
    // The canvas is wider than the label by a margin on each side, and text starts at the margin,
    // so glyphs that run past the label's edges are still captured.
    LineScratch(HFONT font, int width, int lineHeight, int margin)
        : canvas_(width + 2 * margin, lineHeight), width_(width + 2 * margin), height_(lineHeight),
          margin_(margin) {
        if (canvas_.ok()) {
            // The previous font is put back in the destructor, which runs before canvas_ is
            // destroyed.
            previousFont_ = SelectObject(canvas_.dc(), font);
            SetBkMode(canvas_.dc(), TRANSPARENT);
            SetTextColor(canvas_.dc(), RGB(0, 0, 0));
        }
    }
    LineScratch(const LineScratch&) = delete;
    LineScratch& operator=(const LineScratch&) = delete;
    ~LineScratch() {
        if (previousFont_) {
            SelectObject(canvas_.dc(), previousFont_);
        }
    }
    bool ok() const { return canvas_.ok(); }
    HDC dc() const { return canvas_.dc(); }

    // The drawing of text in a label-wide rectangle whose top is at `top`.
    std::vector<uint32_t> draw(const std::string& text, int top, int labelWidth, UINT flags) {
        // The canvas is cleared to white before each drawing, so leftovers from an earlier drawing
        // never affect a comparison.
        PatBlt(canvas_.dc(), 0, 0, width_, height_, WHITENESS);
        RECT r{margin_, top, margin_ + labelWidth, top + 32767};
        DrawTextA(canvas_.dc(), text.c_str(), static_cast<int>(text.size()), &r, flags);
        GdiFlush();
        return std::vector<uint32_t>(canvas_.bits(), canvas_.bits() + canvas_.count());
    }

private:
    DibCanvas canvas_;
    HGDIOBJ previousFont_ = nullptr;
    int width_, height_, margin_;
};

// CR, LF and CRLF each end one paragraph. For example, "a\r\n\r\nb" gives "a", "", "b". Empty text
// gives one empty paragraph, and a trailing break gives a trailing empty one.
std::vector<std::string> paragraphsOf(const std::string& text) {
    std::vector<std::string> out(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            out.emplace_back();
        } else {
            out.back() += text[i];
        }
    }
    return out;
}

// The offsets where characters of an ANSI text start, and its length.
std::vector<size_t> characterStarts(const std::string& text) {
    // A lead byte at the very end has no trail byte and counts as one character. For example, "ab"
    // gives 0, 1, 2. The final entry, the text's size, lets starts[end] mark the end of any
    // prefix.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size();) {
        starts.push_back(i);
        i += (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size()) ? 2 : 1;
    }
    starts.push_back(text.size());
    return starts;
}

int singleLineWidth(HDC dc, const std::string& text, UINT flags) {
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT measures the text into r without drawing it.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
    return r.right - r.left;
}

} // namespace

namespace {

// The label's font record with its glyphs scaled.
std::string scaledFontRecord(const std::string& record, const CardScale& scale) {
    LOGFONTA lf{};
    if (record.size() == sizeof lf) {
        std::memcpy(&lf, record.data(), sizeof lf);
    } else {
        // A record of the wrong size is replaced by the stock GUI font, so there is always
        // something to scale.
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    }
    lf.lfHeight = scale.y(lf.lfHeight);
    // Width is scaled by the vertical factor too, so glyph proportions follow the height.
    lf.lfWidth = scale.y(lf.lfWidth);
    return std::string(reinterpret_cast<const char*>(&lf), sizeof lf);
}

} // namespace

void drawLabelTextAtScale(HDC dc, RECT r, const CardText& own, const CardScale& scale,
                          const std::vector<std::string>& lines) {
    CardText scaled = own;
    scaled.font = scaledFontRecord(own.font, scale);
    LabelDrawing drawing;
    // Effect offsets stay at least one pixel, so a shadow never collapses onto the text.
    drawing.effectStepX = std::max(1, scale.x(1));
    drawing.effectStepY = std::max(1, scale.y(1));
    if (own.wordWrap) {
        // Only wrapped labels take the given lines. Single-line labels are laid out by DrawText
        // again at the new size.
        drawing.lines = &lines;
    }
    drawLabelText(dc, r, scaled, drawing);
}

std::vector<std::string> ownLines(const CardText& own) {
    if (!own.wordWrap) {
        return {};
    }
    // The breaks are found at the label's own unscaled size on a memory DC, so they match what the
    // label shows at that size.
    gdi::MemoryDc screenLike(CreateCompatibleDC(nullptr));
    return wrappedLines(screenLike.get(), {0, 0, own.rect.width, own.rect.height}, own);
}

// The routine recovers DrawText's line breaks. It draws each line of the wrapped paragraph into
// the scratch canvas, then looks for the prefix of the remaining text whose single-line drawing
// has the same pixels.
std::vector<std::string> wrappedLines(HDC like, const RECT& r, const CardText& t) {
    std::vector<std::string> lines;
    if (t.text.empty()) {
        return lines;
    }
    gdi::Font created(createLabelFont(t.font));
    HFONT font = created ? created.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const int width = r.right - r.left;
    TEXTMETRICA tm{};
    {
        gdi::SelectGuard selected(like, font);
        GetTextMetricsA(like, &tm);
    }
    // A line height of at least 1 keeps the line count's division away from zero.
    const int lineHeight = std::max<int>(tm.tmHeight, 1);
    LineScratch scratch(font, std::max(width, 1), lineHeight, 4 * lineHeight + 16);
    if (!scratch.ok()) {
        // If the canvas cannot be made, the whole text stays as one line.
        return {t.text};
    }
    const UINT wrapped = labelFlags(t);
    const UINT single = lineFlags(t);
    for (const std::string& paragraph : paragraphsOf(t.text)) {
        if (paragraph.empty()) {
            lines.emplace_back();
            continue;
        }
        RECT measure{0, 0, width, 0};
        // DT_VCENTER is dropped so the measured height counts lines from the top.
        DrawTextA(scratch.dc(), paragraph.c_str(), static_cast<int>(paragraph.size()), &measure,
                  (wrapped & ~DT_VCENTER) | DT_CALCRECT);
        // The height is rounded up to whole lines. For example, 40 pixels at 16 per line gives 3
        // lines.
        const int count =
            std::max(1, static_cast<int>((measure.bottom - measure.top + lineHeight - 1) / lineHeight));
        const std::vector<size_t> starts = characterStarts(paragraph);
        size_t at = 0; // index into starts
        // Matching stops once every character of the paragraph is placed on a line.
        for (int line = 0; line < count && at + 1 < starts.size(); ++line) {
            const std::vector<uint32_t> screen = scratch.draw(paragraph, -line * lineHeight, width, wrapped);
            // The line starts where the last one ended, or after the spaces the break ate.
            size_t skipped = at;
            while (skipped + 1 < starts.size() && paragraph[starts[skipped]] == ' ') {
                ++skipped;
            }
            bool found = false;
            // The search first starts after the spaces the break may have swallowed. It retries
            // from the spaces themselves only when those differ and the first search found
            // nothing.
            for (size_t from : {skipped, at}) {
                // Candidates are tried longest first, so the first match is the longest prefix
                // that draws like the line.
                for (size_t end = starts.size() - 1; end > from && !found; --end) {
                    const std::string candidate = paragraph.substr(starts[from], starts[end] - starts[from]);
                    // A candidate of several characters is skipped as too wide when it does not
                    // end just before a space. A candidate ending before a space is still tried,
                    // since spaces at a break can run past the edge.
                    if (end > from + 1 && paragraph[starts[end - 1]] != ' ' &&
                        singleLineWidth(scratch.dc(), candidate, single) > width) {
                        continue;
                    }
                    if (scratch.draw(candidate, 0, width, single) == screen) {
                        lines.push_back(candidate);
                        at = end;
                        found = true;
                    }
                }
                if (found || skipped == at) {
                    break;
                }
            }
            // When a line matches nothing, this paragraph stops here, and the rest goes to the
            // final line below.
            if (!found) {
                break;
            }
        }
        // Leftover text that is only spaces adds no line.
        if (at + 1 < starts.size() && paragraph.find_first_not_of(' ', starts[at]) != std::string::npos) {
            // Whatever could not be matched stays together on one more line.
            lines.push_back(paragraph.substr(starts[at]));
        }
    }
    return lines;
}
