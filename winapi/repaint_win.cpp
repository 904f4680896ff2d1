// Repainting a part of the screen at once, bottom first, through every window under it.
#include "winapi/repaint_win.h"
#include "winapi/gdi_owner_win.h"

#include <vector>

namespace {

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
