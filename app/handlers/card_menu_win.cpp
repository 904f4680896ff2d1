#include "app/handlers/card_menu_win.h"

#include "app/main_window_win.h"
#include "base/dialog_filter.h"
#include "pictures/picture_view.h"
#include "card/encode/card_encoders.h"
#include "card/encode/card_image_files_win.h"
#include "card/render/card_renderer_win.h"
#include "card/encode/export_format.h"
#include "winapi/file_io_win.h"
#include "app/handlers/portrait_view_win.h"
#include "app/handlers/portrait_win.h"
#include "winapi/gdiplus_win.h"
#include "winapi/memory_stream_win.h"

#include <commdlg.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

enum MenuCommand : UINT { kExportPrint = 1, kExportPrint2x, kCopy, kPaste, kRestore, kZoomIn, kZoomOut };

// The export dialog remembers its last file and format while the program runs.
struct ExportDialogState {
    std::string fileName;
    DWORD filterIndex = 1;
};
ExportDialogState& exportDialogState() {
    static ExportDialogState state;
    return state;
}

HWND ownerOf(MainWindow& window) {
    return IsWindow(window.hwnd()) ? window.hwnd() : nullptr;
}

void reportFailure(MainWindow& window, const std::string& text, const char* title) {
    MessageBoxA(ownerOf(window), text.c_str(), title, MB_OK | MB_ICONERROR);
}

bool isAnsiLeadByte(unsigned char byte) {
    return IsDBCSLeadByte(byte) != FALSE;
}

// The chosen path and format, or false when the user cancelled.
bool askExportFile(MainWindow& window, std::string& path, ExportFormat& format) {
    ExportDialogState& state = exportDialogState();
    const std::string filter = buildDialogFilter(kExportFilter, isAnsiLeadByte);
    std::vector<char> file(32768, '\0');
    std::copy_n(state.fileName.begin(), std::min(state.fileName.size(), file.size() - 1), file.begin());
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = ownerOf(window);
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = state.filterIndex;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameA(&ofn)) {
        return false;
    }
    state.fileName = file.data();
    state.filterIndex = ofn.nFilterIndex;
    format = exportFormatOfFilter(ofn.nFilterIndex);
    path = exportFileName(state.fileName, format);
    // The dialog asked about the name as typed; a name it never saw is asked about here.
    if (path != state.fileName && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        const std::string question = path + " 已存在。\r\n要替换它吗？";
        if (MessageBoxA(ownerOf(window), question.c_str(), "确认另存为", MB_YESNO | MB_ICONWARNING) !=
            IDYES) {
            return false;
        }
    }
    return true;
}

// Hands the memory to the clipboard, which owns it from then on.
bool putOnClipboard(UINT format, HGLOBAL memory) {
    if (!memory) {
        return false;
    }
    if (!SetClipboardData(format, memory)) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

} // namespace

void showCardMenu(MainWindow& window, POINT screen) {
    HMENU menu = CreatePopupMenu();
    if (!menu) {
        return;
    }
    AppendMenuA(menu, MF_STRING, kExportPrint, "导出高清图片 (741×1039)…");
    AppendMenuA(menu, MF_STRING, kExportPrint2x, "导出超清图片 (1482×2078)…");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kCopy, "复制卡牌图片");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | (clipboardHasPicture() ? MF_ENABLED : MF_GRAYED), kPaste, "粘贴图片");
    const UINT picture = window.portraitBox.hasBitmap() ? MF_ENABLED : MF_GRAYED;
    AppendMenuA(menu, MF_STRING | picture, kRestore, "还原图片");
    AppendMenuA(menu, MF_STRING | picture, kZoomIn, "放大");
    AppendMenuA(menu, MF_STRING | picture, kZoomOut, "缩小");
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                         screen.x, screen.y, 0, window.hwnd(), nullptr));
    DestroyMenu(menu);
    switch (chosen) {
    case kExportPrint:
        exportCardImage(window, kPrintCard);
        break;
    case kExportPrint2x:
        exportCardImage(window, kPrint2xCard);
        break;
    case kCopy:
        copyCardImage(window);
        break;
    case kPaste:
        pastePicture(window);
        break;
    case kRestore:
        restorePortrait(window);
        break;
    case kZoomIn:
        zoomPortrait(window, kZoomStep);
        break;
    case kZoomOut:
        zoomPortrait(window, 1 / kZoomStep);
        break;
    default:
        break;
    }
}

void showCardMenuFromKeyboard(MainWindow& window) {
    RECT r{};
    GetWindowRect(window.cardCanvas.hwnd(), &r);
    showCardMenu(window, {r.left + 24, r.top + 24});
}

void exportCardImage(MainWindow& window, CardSize size) {
    std::string path;
    ExportFormat format = ExportFormat::Png;
    if (!askExportFile(window, path, format)) {
        return;
    }
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    bool written = false;
    try {
        written = writeCardImage(path, renderCard(window.document.card(), size), format);
    } catch (const std::bad_alloc&) {
        written = false; // told below, like any other failure; the card stays as it is
    }
    SetCursor(previous);
    if (!written) {
        reportFailure(window, "无法导出图片：\r\n" + path, "导出失败");
    }
}

void copyCardImage(MainWindow& window) {
    std::string png, bmp;
    try {
        const CardPixels card = renderCard(window.document.card(), kPrintCard);
        png = encodeCardPng(card);
        bmp = encodeCardBmp(card);
    } catch (const std::bad_alloc&) {
        png.clear(); // told below
    }
    // A DIB on the clipboard is the BMP file without its 14-byte file header.
    constexpr size_t kFileHeader = 14;
    if (png.empty() || bmp.size() <= kFileHeader) {
        reportFailure(window, "无法复制卡牌图片。", "复制失败");
        return;
    }
    if (!OpenClipboard(window.hwnd())) {
        reportFailure(window, "剪贴板正被其他程序占用，无法复制卡牌图片。", "复制失败");
        return;
    }
    EmptyClipboard();
    const bool dib = putOnClipboard(CF_DIB, globalCopyOf(std::string_view(bmp).substr(kFileHeader)));
    const UINT pngFormat = RegisterClipboardFormatA("PNG");
    const bool pngDone = pngFormat != 0 && putOnClipboard(pngFormat, globalCopyOf(png));
    CloseClipboard();
    if (!dib || !pngDone) {
        reportFailure(window, "无法复制卡牌图片。", "复制失败");
    }
}
