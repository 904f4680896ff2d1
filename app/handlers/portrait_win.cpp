// Portrait picture: choosing a picture file and showing it under the frame.
#include "app/handlers/portrait_win.h"

#include "app/handlers/card_files_win.h"
#include "app/main_window_win.h"
#include "winapi/file_io_win.h"
#include "app/handlers/handlers_win.h"

namespace {

// A picture file's bytes become the card's portrait, its path shown, and the card is
// composed again.
void showPicture(MainWindow& window, std::string bytes, const std::string& path) {
    window.document.setPortrait(std::make_shared<const std::string>(std::move(bytes)), path);
    applyFrame(window);
}

std::string toAnsi(const std::wstring& wide, bool* lossy) {
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                      static_cast<int>(wide.size()), nullptr, 0, nullptr, &usedDefault);
    std::string ansi(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) {
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                            ansi.data(), n, nullptr, &usedDefault);
    }
    *lossy = n <= 0 || usedDefault;
    return ansi;
}

// The path in the ANSI code page the rest of the tool works in. A name the code page
// cannot spell goes by its short name; empty when that cannot spell it either.
std::string ansiPathOf(const std::wstring& wide) {
    bool lossy = false;
    std::string ansi = toAnsi(wide, &lossy);
    if (!lossy) {
        return ansi;
    }
    const DWORD n = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (n == 0) {
        return {};
    }
    std::wstring shortPath(n, L'\0');
    shortPath.resize(GetShortPathNameW(wide.c_str(), shortPath.data(), n));
    ansi = toAnsi(shortPath, &lossy);
    return lossy || shortPath.empty() ? std::string() : ansi;
}

std::wstring firstDroppedFile(HDROP drop) {
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 0) {
        return {};
    }
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    std::wstring path(static_cast<size_t>(length) + 1, L'\0');
    path.resize(DragQueryFileW(drop, 0, path.data(), length + 1));
    return path;
}

} // namespace

void choosePicture(MainWindow& window) {
    if (!window.openPictureDialog.show(window.hwnd())) {
        return;
    }
    const std::string& path = window.openPictureDialog.fileName;
    showPicture(window, readWholeFile(path), path);
}

void dropPictureFiles(MainWindow& window, HDROP drop) {
    const std::wstring dropped = firstDroppedFile(drop);
    DragFinish(drop);
    const DWORD attributes = dropped.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(dropped.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return;
    }
    // A card file opens as a card; any other file is a picture for the portrait.
    std::string bytes = readWholeFile(dropped);
    if (openDroppedCard(window, dropped, bytes)) {
        return;
    }
    const std::string path = ansiPathOf(dropped);
    if (path.empty()) {
        return;
    }
    // The open dialog would have kept the path it returned.
    window.openPictureDialog.fileName = path;
    showPicture(window, std::move(bytes), path);
}
