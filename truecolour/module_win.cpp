// Module start-up: GDI+, the time frame-dimension identifier and the loader window class.
#include "truecolour/module_win.h"
#include "winapi/gdiplus_win.h"

#include <cstring>

// Filled in by GdiplusStartup in startTrueColourModule.
ULONG_PTR gdiplusToken = 0;
// Null until startTrueColourModule runs, and null again after freeTimeDimensionId.
std::unique_ptr<GUID> timeDimensionId;
// Created by the first TrueColourPanel::setToolTip call, then shared by every panel.
HWND sharedToolTipWindow = nullptr;

namespace {

constexpr const char* kLoaderClass = "OrvaneLoadDialog";
constexpr const char* kTimeDimensionText = "{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}";

HANDLE loaderProperty(HWND hwnd, const char* name) {
    return GetPropA(hwnd, name);
}

} // namespace

// Returns UTF-16 text packed into a std::string, two bytes per unit, including the terminator. For
// example, "ab" gives n = 3 and a 6-byte string. Returns an empty string when the length query
// fails.
std::string toWideText(const std::string& text) {
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (n <= 0) {
        return {};
    }
    // Sized so that the second call can write all n units, the terminating null included.
    std::string wide(static_cast<size_t>(n) * 2, '\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, reinterpret_cast<wchar_t*>(wide.data()), n);
    return wide;
}

void startTrueColourModule() {
    Gdiplus::GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = FALSE;
    input.SuppressExternalCodecs = FALSE;
    Gdiplus::GdiplusStartup(&gdiplusToken, &input, nullptr);

    timeDimensionId = std::make_unique<GUID>();
    std::memset(timeDimensionId.get(), 0, sizeof(GUID));
    std::string wide = toWideText(kTimeDimensionText);
    // Parses only when the conversion produced text.
    if (!wide.empty()) {
        CLSIDFromString(reinterpret_cast<LPCOLESTR>(wide.data()), timeDimensionId.get());
    }

    WNDCLASSEXA wc;
    std::memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = loaderWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Win32 takes a system colour index plus one in place of a brush handle.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kLoaderClass;
    RegisterClassExA(&wc);
}

void freeTimeDimensionId() {
    timeDimensionId.reset();
}

LRESULT CALLBACK loaderWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Releases the resources that were stored as window properties, each only when it is present.
    case WM_DESTROY: {
        if (HANDLE thread = loaderProperty(hwnd, "Orvane_Thread")) {
            TerminateThread(thread, 0);
            CloseHandle(thread);
        }
        if (HANDLE image = loaderProperty(hwnd, "Orvane_Image")) {
            gp::GdipDisposeImage(static_cast<GpImage*>(image));
        }
        if (HANDLE stream = loaderProperty(hwnd, "Orvane_Stream")) {
            GlobalFree(stream);
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_LBUTTONDOWN: {
        // Default processing runs first. When OrvaneHitMove is 1, releasing the capture and
        // sending a caption hit makes the system drag the window from any point the user clicks.
        LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
        if (reinterpret_cast<UINT_PTR>(loaderProperty(hwnd, "OrvaneHitMove")) == 1) {
            ReleaseCapture();
            SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        }
        return result;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
