// The program's entry: start-up, the message loop and shutdown.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

#include "app/main_window_win.h"
#include "app/shell_win.h"
#include "truecolour/module_win.h"
#include "truecolour/panel_images_win.h"
#include "truecolour/true_colour_panel_win.h"

namespace {

void onProgramExit() {
    panelImages::finishAhead(); // a frame may still be decoding on its own thread
    framePanel->release();
    delete framePanel;
    framePanel = nullptr;
    freeTimeDimensionId();
}

// The card file the program was started with (tarvokdiy.exe 卡牌.png: how "Open with" and a
// double-click on an associated file start it), as a full path taken before start-up makes
// the executable's folder the current one. Read wide: the path may hold any character.
std::wstring givenCardFile() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::wstring path;
    if (argv && argc == 2 && wcsncmp(argv[1], L"--", 2) != 0) {
        const DWORD n = GetFullPathNameW(argv[1], 0, nullptr, nullptr);
        if (n > 0) {
            path.resize(n);
            path.resize(GetFullPathNameW(argv[1], n, path.data(), nullptr));
        }
    }
    LocalFree(argv);
    return path;
}

int runMessageLoop() {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        dispatchMessage(msg);
    }
    return 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::wstring cardFile = givenCardFile();
    startShell();
    framePanel = new TrueColourPanel();
    registerExitCallback(onProgramExit);
    startTrueColourModule();

    static MainWindow mainWindow;
    if (!mainWindow.load(cardFile)) {
        MessageBoxA(nullptr, "启动窗口载入失败。", MainWindow::kTitle, MB_OK | MB_ICONERROR);
        shutDownShell();
        return -1;
    }
    runMessageLoop();
    runExitCallback();
    shutDownShell();
    return 0;
}
