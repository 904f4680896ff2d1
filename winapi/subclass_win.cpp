// The one way the tool subclasses a window.
#include "winapi/subclass_win.h"

#include <unordered_map>

namespace {

// The default (null, Ansi) sends messages for windows never subclassed here to DefWindowProcA.
struct Previous {
    WNDPROC procedure = nullptr;
    ProcedureKind kind = ProcedureKind::Ansi;
};

// Windows of this thread only: the tool subclasses on its user-interface thread.
std::unordered_map<HWND, Previous>& previousProcedures() {
    static auto* table = new std::unordered_map<HWND, Previous>();
    return *table;
}

} // namespace

WNDPROC subclassWindowProc(HWND w, WNDPROC procedure, ProcedureKind kind) {
    if (!IsWindow(w)) {
        return nullptr;
    }
    // Kind picks the W or A setter, so the window manager marks the new procedure Unicode or ANSI.
    // The returned value may not be callable directly, so it is called only through
    // CallWindowProc.
    const LONG_PTR previous = kind == ProcedureKind::Wide
                                  ? SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure))
                                  : SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    // Subclassing a window again overwrites its entry with the procedure just replaced.
    previousProcedures()[w] = {reinterpret_cast<WNDPROC>(previous), kind};
    return reinterpret_cast<WNDPROC>(previous);
}

LRESULT callPreviousProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& table = previousProcedures();
    const auto it = table.find(w);
    // The entry is copied before it is erased, so WM_NCDESTROY itself still reaches the previous
    // procedure.
    const Previous previous = it != table.end() ? it->second : Previous{};
    if (message == WM_NCDESTROY && it != table.end()) {
        table.erase(it);
    }
    if (previous.kind == ProcedureKind::Wide) {
        return previous.procedure ? CallWindowProcW(previous.procedure, w, message, wParam, lParam)
                                  : DefWindowProcW(w, message, wParam, lParam);
    }
    return previous.procedure ? CallWindowProcA(previous.procedure, w, message, wParam, lParam)
                              : DefWindowProcA(w, message, wParam, lParam);
}
