// The program's entry: start-up, the message loop and shutdown.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/command_line_win.h"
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

// The program's arguments, read wide: a path may hold any character.
std::vector<std::wstring> arguments() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::wstring> args;
    for (int i = 1; argv && i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    LocalFree(argv);
    return args;
}

// The card file the program was started with (tarvokdiy.exe 卡牌.png: how "Open with" and a
// double-click on an associated file start it), as a full path taken before start-up makes
// the executable's folder the current one.
std::wstring givenCardFile(const std::vector<std::wstring>& args) {
    if (args.size() != 1) {
        return {};
    }
    const DWORD n = GetFullPathNameW(args[0].c_str(), 0, nullptr, nullptr);
    std::wstring path(n, L'\0');
    path.resize(n ? GetFullPathNameW(args[0].c_str(), n, path.data(), nullptr) : 0);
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
    const std::vector<std::wstring> args = arguments();
    // Arguments starting with "--" make cards without a window and without the update check.
    if (isCommandLineMode(args)) {
        return runCommandLine(args);
    }
    const std::wstring cardFile = givenCardFile(args);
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
