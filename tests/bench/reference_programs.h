// The start-up bench's reference programs: their window titles, shared with the launcher,
// and their top-level window of the main window's size and style, with its message loop.
#pragma once

#include <windows.h>

inline constexpr const char* kBlankWindowTitle = "tarvok bench: blank window";
inline constexpr const char* kStandardControlsTitle = "tarvok bench: standard controls";

namespace reference {

inline LRESULT CALLBACK windowProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}

// A centred window with the main window's size, style and background; null if it could not be made.
inline HWND makeMainWindow(HINSTANCE instance, const char* className, const char* title) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    const int width = 598, height = 566;
    return CreateWindowExA(0, className, title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                           (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                           (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr, nullptr,
                           instance, nullptr);
}

inline int showAndRun(HWND w) {
    ShowWindow(w, SW_SHOWNORMAL);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

} // namespace reference
