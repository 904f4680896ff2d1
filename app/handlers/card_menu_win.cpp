/*
 * Builds the card's context menu on each call, runs it with TPM_RETURNCMD and dispatches the
 * chosen id to the handlers here and in the card-file, portrait and batch code. Export asks for a
 * file through a save dialog whose folder and format index persist in one static state across
 * calls, renders the card at the chosen size and writes it. Copy renders once at print size,
 * encodes both PNG and BMP, and puts a DIB and a registered "PNG" format on the clipboard inside
 * one open-clipboard scope. Every failure ends in an error message box.
 */
#include "app/handlers/card_menu_win.h"

#include "app/main_window_win.h"
#include "base/dialog_filter.h"
#include "pictures/picture_view.h"
#include "card/encode/card_encoders.h"
#include "card/encode/card_image_files_win.h"
#include "card/encode/png_file.h"
#include "card/render/card_renderer_win.h"
#include "card/encode/export_format.h"
#include "winapi/clipboard_win.h"
#include "winapi/file_io_win.h"
#include "app/handlers/batch_dialog_win.h"
#include "app/handlers/card_files_win.h"
#include "batch/output_names.h"
#include "base/gbk_paths.h"
#include "winapi/file_dialog_win.h"
#include "app/handlers/portrait_view_win.h"
#include "app/handlers/portrait_win.h"
#include "winapi/gdiplus_win.h"
#include "winapi/memory_stream_win.h"

#include <commdlg.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Ids start at 1 because TrackPopupMenu returns 0 when nothing is chosen; kRecentCard through
// kRecentCard + 4 are reserved for the recent files, so new commands go before it.
enum MenuCommand : UINT {
    kExportPrint = 1,
    kExportPrint2x,
    kCopy,
    kPaste,
    kRestore,
    kZoomIn,
    kZoomOut,
    kOpenCard,
    kSaveCard,
    kSaveCardAs,
    kRestoreLastRun,
    kCardSet,
    kRecentCard, // and the four after it
};

// A submenu of the recent card files, numbered; null when there are none.
HMENU recentCardsMenu() {
    const std::vector<std::wstring> recent = recentCardFiles();
    if (recent.empty()) {
        return nullptr;
    }
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < recent.size() && menu; ++i) {
        const std::wstring item = L"&" + std::to_wstring(i + 1) + L" " + recent[i];
        AppendMenuW(menu, MF_STRING, kRecentCard + i, item.c_str());
    }
    return menu;
}

// The export dialog remembers its last folder and format while the program runs.
struct ExportDialogState {
    std::string folder;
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

// The export dialog's title: the words of the menu item that opened it.
const char* exportTitle(CardSize size) {
    return size == kPrint2xCard ? "导出超清图片 (1482×2078)" : "导出高清图片 (741×1039)";
}

// The name the export dialog proposes: the hero's name, else 卡牌, in the last folder used.
std::string proposedExportName(MainWindow& window) {
    // For example, last folder "D:\\cards" and an empty hero name give "D:\\cards\\卡牌".
    const std::string name = safeFileName(window.document.card().text(CardField::Name));
    const std::string& folder = exportDialogState().folder;
    return (folder.empty() ? std::string() : folder + "\\") + (name.empty() ? "卡牌" : name);
}

// The chosen path and format, or false when the user cancelled.
bool askExportFile(MainWindow& window, CardSize size, std::string& path, ExportFormat& format) {
    ExportDialogState& state = exportDialogState();
    FileDialogRequest<char> request;
    request.owner = ownerOf(window);
    request.save = true;
    request.title = exportTitle(size);
    request.filter = buildDialogFilter(kExportFilter);
    request.filterIndex = state.filterIndex;
    request.fileName = proposedExportName(window);
    request.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
    const FileDialogAnswer<char> answer = runFileDialog(request);
    if (!answer.accepted) {
        return false;
    }
    // Remembered as soon as the dialog is accepted, so a declined overwrite below still keeps the
    // folder and format for next time.
    state.filterIndex = answer.filterIndex;
    state.folder = folderOf(answer.fileName);
    format = exportFormatOfFilter(answer.filterIndex);
    // exportFileName turns the typed name into the one written for the chosen format, which can
    // differ from what the dialog checked.
    path = exportFileName(answer.fileName, format);
    // The dialog asked about the name as typed; a name it never saw is asked about here.
    if (path != answer.fileName && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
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
    // After SetClipboardData succeeds the system owns the memory; on failure it is freed here;
    // null memory (a failed copy) is a plain failure.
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
    // Availability is judged once, when the menu opens.
    AppendMenuA(menu, MF_STRING | (clipboardHasPicture() ? MF_ENABLED : MF_GRAYED), kPaste, "粘贴图片");
    const UINT picture = window.portraitBox.hasBitmap() ? MF_ENABLED : MF_GRAYED;
    AppendMenuA(menu, MF_STRING | picture, kRestore, "还原图片");
    AppendMenuA(menu, MF_STRING | picture, kZoomIn, "放大");
    AppendMenuA(menu, MF_STRING | picture, kZoomOut, "缩小");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kOpenCard, "打开卡牌…\tCtrl+O");
    AppendMenuA(menu, MF_STRING, kSaveCard, "保存卡牌\tCtrl+S");
    AppendMenuA(menu, MF_STRING, kSaveCardAs, "卡牌另存为…\tCtrl+Shift+S");
    if (HMENU recent = recentCardsMenu()) { // the menu owns it from here and destroys it with itself
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "最近的卡牌");
    } else {
        AppendMenuA(menu, MF_STRING | MF_GRAYED, 0, "最近的卡牌");
    }
    AppendMenuA(menu, MF_STRING | (lastRunsCardExists() ? MF_ENABLED : MF_GRAYED), kRestoreLastRun,
                "恢复上次的卡牌");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kCardSet, "批量制作…");
    // TPM_RETURNCMD returns the id instead of posting WM_COMMAND, and TPM_NONOTIFY suppresses menu
    // notifications; a dismissed menu gives 0, which no case matches.
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                         screen.x, screen.y, 0, window.hwnd(), nullptr));
    // Destroyed before dispatch: only the id is needed, and the handlers can open dialogs of their
    // own.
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
    case kOpenCard:
        openCardFromDialog(window);
        break;
    case kSaveCard:
        saveCard(window);
        break;
    case kSaveCardAs:
        saveCardAs(window);
        break;
    case kRestoreLastRun:
        restoreLastRunsCard(window);
        break;
    case kCardSet:
        makeCardSet(window);
        break;
    default:
        // For example, id kRecentCard + 2 opens index 2, the third file in the list.
        if (chosen >= kRecentCard && chosen < kRecentCard + 5) {
            openRecentCard(window, chosen - kRecentCard);
        }
        break;
    }
}

void showCardMenuFromKeyboard(MainWindow& window) {
    // With no mouse point, the menu opens 24 pixels in from the card canvas's top-left corner on
    // screen.
    RECT r{};
    GetWindowRect(window.cardCanvas.hwnd(), &r);
    showCardMenu(window, {r.left + 24, r.top + 24});
}

void exportCardImage(MainWindow& window, CardSize size) {
    std::string path;
    ExportFormat format = ExportFormat::Png;
    if (!askExportFile(window, size, path, format)) {
        return;
    }
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    bool written = false;
    try {
        // Rendering sits inside the try too, so running out of memory in the render or the write
        // becomes the same failure message.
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
        // One render at print size feeds both encodings.
        const CardPixels card = renderCard(window.document.card(), kPrintCard);
        png = encodePngFile(card);
        bmp = encodeCardBmp(card);
    } catch (const std::bad_alloc&) {
        png.clear(); // told below
    }
    // A DIB on the clipboard is the BMP file without its 14-byte file header.
    constexpr size_t kFileHeader = 14;
    // The 14 bytes are BITMAPFILEHEADER; what follows is the info header and pixels, the CF_DIB
    // layout. A BMP of 14 bytes or fewer has no DIB to give.
    if (png.empty() || bmp.size() <= kFileHeader) {
        reportFailure(window, "无法复制卡牌图片。", "复制失败");
        return;
    }
    bool dib = false, pngDone = false;
    {
        // The scope closes the clipboard at the end of this block, before any message box below.
        OpenClipboardScope clipboard(window.hwnd());
        if (!clipboard) {
            reportFailure(window, "剪贴板正被其他程序占用，无法复制卡牌图片。", "复制失败");
            return;
        }
        // Required before SetClipboardData; it also makes this window the clipboard's owner.
        EmptyClipboard();
        dib = putOnClipboard(CF_DIB, globalCopyOf(std::string_view(bmp).substr(kFileHeader)));
        // A registered name gives the same id in every process, so other programs asking for "PNG"
        // find it; 0 means registration failed.
        const UINT pngFormat = RegisterClipboardFormatA("PNG");
        pngDone = pngFormat != 0 && putOnClipboard(pngFormat, globalCopyOf(png));
    }
    // If only one format went on, it stays on the clipboard, but the copy is still reported as
    // failed.
    if (!dib || !pngDone) {
        reportFailure(window, "无法复制卡牌图片。", "复制失败");
    }
}
