// TransLabel: a transparent text label on the card.
#include "editor/trans_label_win.h"
#include "editor/card_image/card_model.h"
#include "editor/card_image/dib_canvas_win.h"
#include "truecolour/gdi_owner.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxEdge = 32627;

LOGFONTA defaultGuiFontRecord() {
    LOGFONTA lf{};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    return lf;
}

// The windows of a top-level window's hierarchy in repaint order: each child after its
// own descendants, the children from the top of the stacking order to the bottom. Asking
// the window manager for them costs a round trip per window, most of a keystroke under
// Wine, so the list is kept until a window is made or destroyed on this thread. It is
// asked for only once the top window is shown (a hidden one is not refreshed), and the
// card's windows are all made and stacked before that and never restacked, so it is
// built once.
class WindowStack {
public:
    // Counts the windows made or destroyed on this thread since the list was first asked for.
    static unsigned changes() { return changes_; }

    static std::vector<HWND> of(HWND top) {
        static WindowStack stack;
        if (stack.stale_ || stack.top_ != top) {
            stack.top_ = top;
            stack.windows_.clear();
            list(top, stack.windows_);
            stack.stale_ = false;
        }
        return stack.windows_;
    }

private:
    WindowStack() { hook_ = SetWindowsHookExA(WH_CBT, onWindowManagement, nullptr, GetCurrentThreadId()); }
    ~WindowStack() {
        if (hook_) {
            UnhookWindowsHookEx(hook_);
        }
    }
    WindowStack(const WindowStack&) = delete;
    WindowStack& operator=(const WindowStack&) = delete;

    static void list(HWND parent, std::vector<HWND>& windows) {
        for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            list(child, windows);
            windows.push_back(child);
        }
    }
    static LRESULT CALLBACK onWindowManagement(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND || code == HCBT_DESTROYWND) {
            stale_ = true;
            ++changes_;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline bool stale_ = true;
    static inline unsigned changes_ = 0;
    HHOOK hook_ = nullptr;
    HWND top_ = nullptr;
    std::vector<HWND> windows_;
};

// Whether w shows as far as its own style and its parents' below top go.
bool shownWithin(HWND w, HWND top) {
    for (; w && w != top; w = GetAncestor(w, GA_PARENT)) {
        if (!(GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE)) {
            return false;
        }
    }
    return true;
}

HWND repaintRoot(HWND label) {
    HWND w = label;
    for (;;) {
        if (GetWindowLongA(w, GWL_STYLE) & WS_POPUP) {
            return w;
        }
        HWND parent = GetAncestor(w, GA_PARENT);
        if (!parent || parent == GetDesktopWindow()) {
            return w;
        }
        w = parent;
    }
}

} // namespace

bool TransLabel::create(const Args& a) {
    const char* cls = registerClass("TarvokTransLabel", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, nullptr,
                                    LoadCursorA(nullptr, IDC_ARROW));
    LOGFONTA lf{};
    lf.lfHeight = -a.characterHeight;
    lf.lfWeight = a.weight;
    lf.lfCharSet = GB2312_CHARSET;
    lstrcpynA(lf.lfFaceName, a.faceName.c_str(), LF_FACESIZE);
    font_.assign(reinterpret_cast<const char*>(&lf), sizeof lf);
    textColour_ = a.textColour;
    horizontalAlignment_ = std::clamp(a.horizontalAlignment, 0, 2);
    verticalAlignment_ = std::clamp(a.verticalAlignment, 0, 2);
    wordWrap_ = a.wordWrap;
    return createWindow(WS_EX_TRANSPARENT, cls, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, a.x, a.y,
                        a.width, a.height, a.parent) != nullptr;
}

void TransLabel::setText(const std::string& text) {
    text_ = text;
    SetWindowTextA(hwnd_, text_.c_str());
    refreshLabelArea();
}

void TransLabel::setEffect(int effect) {
    effect_ = std::clamp(effect, 0, 3);
    refreshLabelArea();
}

void TransLabel::setFont(const std::string& record) {
    font_ = record;
    refreshLabelArea();
}

void TransLabel::setFont(const LOGFONTA& record) {
    setFont(std::string(reinterpret_cast<const char*>(&record), sizeof record));
}

LOGFONTA TransLabel::fontRecord() const {
    if (font_.size() != kFontRecordSize) {
        return defaultGuiFontRecord();
    }
    LOGFONTA lf;
    std::memcpy(&lf, font_.data(), sizeof lf);
    return lf;
}

void TransLabel::setTextColour(COLORREF colour) {
    textColour_ = colour;
    refreshLabelArea();
}

void TransLabel::setHorizontalAlignment(int alignment) {
    horizontalAlignment_ = std::clamp(alignment, 0, 2);
    refreshLabelArea();
}

void TransLabel::setVerticalAlignment(int alignment) {
    verticalAlignment_ = std::clamp(alignment, 0, 2);
    refreshLabelArea();
}

void TransLabel::setWordWrap(bool wrap) {
    wordWrap_ = wrap;
    refreshLabelArea();
}

int TransLabel::left() const {
    RECT r;
    GetWindowRect(hwnd_, &r);
    POINT p{r.left, r.top};
    ScreenToClient(GetParent(hwnd_), &p);
    return p.x;
}

void TransLabel::setLeft(int x) {
    RECT r;
    GetWindowRect(hwnd_, &r);
    POINT p{r.left, r.top};
    ScreenToClient(GetParent(hwnd_), &p);
    SetWindowPos(hwnd_, nullptr, std::clamp(x, -kMaxEdge, kMaxEdge), p.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT createLabelFont(const std::string& record) {
    if (record.size() != TransLabel::kFontRecordSize) {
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
    SetBkMode(dc, TRANSPARENT);

    const UINT flags = labelFlags(t);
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
    case 1:
        SetTextColor(dc, RGB(255, 255, 255));
        draw({r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
        break;
    case 2:
        SetTextColor(dc, RGB(255, 255, 255));
        draw(r);
        OffsetRect(&r, dx, dy);
        break;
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
    LineScratch(HFONT font, int width, int lineHeight, int margin)
        : canvas_(width + 2 * margin, lineHeight), width_(width + 2 * margin), height_(lineHeight),
          margin_(margin) {
        if (canvas_.ok()) {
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
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
    return r.right - r.left;
}

} // namespace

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
    const int lineHeight = std::max<int>(tm.tmHeight, 1);
    LineScratch scratch(font, std::max(width, 1), lineHeight, 4 * lineHeight + 16);
    if (!scratch.ok()) {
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
        DrawTextA(scratch.dc(), paragraph.c_str(), static_cast<int>(paragraph.size()), &measure,
                  (wrapped & ~DT_VCENTER) | DT_CALCRECT);
        const int count =
            std::max(1, static_cast<int>((measure.bottom - measure.top + lineHeight - 1) / lineHeight));
        const std::vector<size_t> starts = characterStarts(paragraph);
        size_t at = 0; // index into starts
        for (int line = 0; line < count && at + 1 < starts.size(); ++line) {
            const std::vector<uint32_t> screen = scratch.draw(paragraph, -line * lineHeight, width, wrapped);
            // The line starts where the last one ended, or after the spaces the break ate.
            size_t skipped = at;
            while (skipped + 1 < starts.size() && paragraph[starts[skipped]] == ' ') {
                ++skipped;
            }
            bool found = false;
            for (size_t from : {skipped, at}) {
                for (size_t end = starts.size() - 1; end > from && !found; --end) {
                    const std::string candidate = paragraph.substr(starts[from], starts[end] - starts[from]);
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
            if (!found) {
                break;
            }
        }
        if (at + 1 < starts.size() && paragraph.find_first_not_of(' ', starts[at]) != std::string::npos) {
            // Whatever could not be matched stays together on one more line.
            lines.push_back(paragraph.substr(starts[at]));
        }
    }
    return lines;
}

CardText TransLabel::look() const {
    CardText t;
    t.text = text_;
    t.effect = effect_;
    t.font = font_;
    t.textColour = textColour_;
    t.horizontalAlignment = horizontalAlignment_;
    t.verticalAlignment = verticalAlignment_;
    t.wordWrap = wordWrap_;
    RECT r{};
    GetWindowRect(hwnd_, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    t.rect = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    return t;
}

void TransLabel::paintLabel(HDC dc) const {
    RECT r;
    GetClientRect(hwnd_, &r);
    drawLabelText(dc, r, look());
}

void TransLabel::refreshLabelArea() {
    if (!hwnd_) {
        return;
    }
    RECT s;
    GetClientRect(hwnd_, &s);
    MapWindowPoints(hwnd_, HWND_DESKTOP, reinterpret_cast<POINT*>(&s), 2);
    refreshScreenArea(s);
}

namespace {

// A window's part (client coordinates) painted at once into a DC of its own, when the
// window can do so (see gdi::paintPartMessage); false when it cannot.
bool paintPartAtOnce(HWND w, const RECT& part) {
    gdi::WindowDc dc = gdi::WindowDc::client(w);
    if (!dc) {
        return false;
    }
    IntersectClipRect(dc.get(), part.left, part.top, part.right, part.bottom);
    return SendMessageA(w, gdi::paintPartMessage(), reinterpret_cast<WPARAM>(dc.get()),
                        reinterpret_cast<LPARAM>(&part)) != 0;
}

// The parts one refresh painted at once. They are validated at its end: a paint of them
// still queued would draw them again, and a label's smoothed text drawn over itself
// darkens at its edges.
class PaintedAtOnce {
public:
    void add(HWND w, const RECT& part) { parts_.push_back({w, part}); }
    // In one request for the top window's whole area and its children when no window was
    // made or destroyed meanwhile (a new one still needs its first paint), else part by part.
    void validate(HWND top, const RECT& inTop, bool sameWindows) const {
        if (parts_.empty()) {
            return;
        }
        if (sameWindows) {
            RedrawWindow(top, &inTop, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
            return;
        }
        for (const auto& [w, part] : parts_) {
            RedrawWindow(w, &part, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
        }
    }

private:
    std::vector<std::pair<HWND, RECT>> parts_;
};

// One window's part (client coordinates) repainted at once, without its children: painted
// into a DC when the window can, else invalidated and updated, its frame too when it has
// one under the part.
void repaintPart(HWND w, const RECT& part, bool frameUnder, PaintedAtOnce& painted) {
    if (!frameUnder && paintPartAtOnce(w, part)) {
        painted.add(w, part);
        return;
    }
    RedrawWindow(w, &part, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_UPDATENOW | RDW_ERASENOW |
                     (frameUnder ? RDW_FRAME : 0));
}

// One window's part of s, at once, without its children. Its frame is repainted only
// where it has one under s: a borderless window would get a WM_NCPAINT for nothing.
void repaintWindowPart(HWND w, const RECT& s, PaintedAtOnce& painted) {
    RECT wr, overlap;
    GetWindowRect(w, &wr);
    if (!IntersectRect(&overlap, &wr, &s)) {
        return;
    }
    RECT client;
    GetClientRect(w, &client);
    MapWindowPoints(w, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    RECT inClient;
    const bool frameUnder = !IntersectRect(&inClient, &overlap, &client) || !EqualRect(&inClient, &overlap);
    MapWindowPoints(HWND_DESKTOP, w, reinterpret_cast<POINT*>(&overlap), 2);
    repaintPart(w, overlap, frameUnder, painted);
}

} // namespace

void TransLabel::refreshScreenArea(const RECT& s) {
    // The label itself paints once, from the queue: drawn beneath as well, its smoothed
    // text would be drawn over itself and its edges darken.
    repaintScreenArea(hwnd_, s, hwnd_);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void repaintScreenArea(HWND inside, const RECT& s, HWND leaveOut) {
    HWND top = repaintRoot(inside);
    // A window not yet shown has nothing on the screen to refresh: showing it paints it
    // whole. The labels filled in while the window is built cost nothing this way.
    if (!IsWindowVisible(top)) {
        return;
    }
    // A copy: a window painted below may make or destroy windows.
    const std::vector<HWND> stack = WindowStack::of(top);
    const unsigned windowsBefore = WindowStack::changes();
    RECT inTop = s;
    MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&inTop), 2);
    PaintedAtOnce painted;

    // The top window's own background first. Its children are left out: each is repainted
    // on its own below, bottom first, so none paints twice or in stacking order.
    repaintPart(top, inTop, false, painted);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (*it != leaveOut && shownWithin(*it, top)) {
            repaintWindowPart(*it, s, painted);
        }
    }
    painted.validate(top, inTop, WindowStack::changes() == windowsBefore);
}

LRESULT TransLabel::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_WINDOWPOSCHANGING:
        if (!(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOMOVE)) {
            GetWindowRect(hwnd_, &beforeMove_);
        }
        return SelfPaintedWindow::handleMessage(message, wParam, lParam);
    case WM_MOVE: {
        LRESULT r = DefWindowProcA(hwnd_, message, wParam, lParam);
        // The card beneath the old place must be repainted too, or the old text would
        // stay there: the canvas recomposes over what the screen shows.
        RECT now, both;
        GetWindowRect(hwnd_, &now);
        UnionRect(&both, &now, &beforeMove_);
        beforeMove_ = now;
        refreshScreenArea(both);
        return r;
    }
    default:
        return SelfPaintedWindow::handleMessage(message, wParam, lParam);
    }
}
