// The reference of the start-up bench: a Win32 program that shows one blank window of
// the main window's size and style, and does nothing else.
#include <windows.h>

#include "tests/bench/reference_programs.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    HWND w = reference::makeMainWindow(instance, "TarvokBenchBlankWindow", kBlankWindowTitle);
    return w ? reference::showAndRun(w) : 1;
}
