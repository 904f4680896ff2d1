// TransLabel: a transparent text label on the card.
#include "controls/trans_label_win.h"
#include "card/render/label_text_win.h"
#include "winapi/repaint_win.h"
#include "winapi/dib_canvas_win.h"
#include "winapi/gdi_owner_win.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxEdge = 32627;

} // namespace

bool TransLabel::create(const Args& a) {
    const char* cls = registerClass("TarvokTransLabel", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, nullptr,
                                    LoadCursorA(nullptr, IDC_ARROW));
    font_ = a.font;
    textColour_ = a.textColour;
    effect_ = std::clamp(a.effect, 0, 3);
    horizontalAlignment_ = std::clamp(a.horizontalAlignment, 0, 2);
    verticalAlignment_ = std::clamp(a.verticalAlignment, 0, 2);
    wordWrap_ = a.wordWrap;
    place_ = a.place;
    dpi_ = a.dpi;
    const CardRect r = CardScale::atDpi(dpi_).rect(place_);
    return createWindow(WS_EX_TRANSPARENT, cls, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r.x, r.y,
                        r.width, r.height, a.parent) != nullptr;
}

void TransLabel::setText(const std::string& text) {
    text_ = text;
    SetWindowTextA(hwnd_, text_.c_str());
    refreshLabelArea();
}

void TransLabel::setFont(const std::string& record) {
    font_ = record;
    refreshLabelArea();
}

void TransLabel::setLeft(int x) {
    place_.x = std::clamp(x, -kMaxEdge, kMaxEdge);
    // At the card's own scale the size never changes; scaled, each edge rounds on its own.
    moveToPlace(dpi_ == kCardDpi ? SWP_NOSIZE : 0);
}

void TransLabel::setScale(int dpi) {
    dpi_ = dpi;
    moveToPlace(0);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void TransLabel::moveToPlace(UINT flags) {
    const CardRect r = CardScale::atDpi(dpi_).rect(place_);
    SetWindowPos(hwnd_, nullptr, std::clamp(r.x, -kMaxEdge, kMaxEdge), r.y, r.width, r.height,
                 flags | SWP_NOZORDER | SWP_NOACTIVATE);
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
    t.rect = place_;
    return t;
}

const std::vector<std::string>& TransLabel::ownLinesOf(const CardText& look) const {
    std::string key = look.text;
    key += '\0';
    key += look.font;
    key += std::to_string(look.rect.width) + "x" + std::to_string(look.rect.height);
    if (key != linesOf_) {
        lines_ = ownLines(look);
        linesOf_ = std::move(key);
    }
    return lines_;
}

void TransLabel::paintLabel(HDC dc) const {
    RECT r;
    GetClientRect(hwnd_, &r);
    const CardText t = look();
    if (dpi_ == kCardDpi) {
        drawLabelText(dc, r, t);
    } else {
        drawLabelTextAtScale(dc, r, t, CardScale::atDpi(dpi_), ownLinesOf(t));
    }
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

void TransLabel::refreshScreenArea(const RECT& s) {
    if (refreshHeld_) {
        return;
    }
    // The label itself paints once, from the queue: drawn beneath as well, its smoothed
    // text would be drawn over itself and its edges darken.
    repaintScreenArea(hwnd_, s, hwnd_);
    InvalidateRect(hwnd_, nullptr, FALSE);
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
