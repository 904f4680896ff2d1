// Card files: saving the card as a PNG that opens again for editing, and opening one.
#include "app/handlers/card_files_win.h"

#include "app/handlers/handlers_win.h"
#include "app/main_window_win.h"
#include "app/recovery_win.h"
#include "base/recent_list.h"
#include "batch/output_names.h"
#include "card/file/card_file.h"
#include "card/render/card_renderer_win.h"
#include "pictures/picture_metadata.h"
#include "winapi/app_data_win.h"
#include "winapi/code_page_win.h"
#include "winapi/file_dialog_win.h"
#include "winapi/file_io_win.h"

#include <commdlg.h>

#include <new>

namespace {

// Capacity handed to every RecentList made here; showCardMenu's recent-file ids also cover exactly
// five entries from kRecentCard on.
constexpr size_t kRecentCards = 5;
constexpr const char* kOpenTitle = "打开卡牌";
constexpr const char* kSaveAsTitle = "卡牌另存为";

// A handle that is not (or no longer) a live window gives null, so message boxes and file dialogs
// open unowned instead of against a stale handle.
HWND ownerOf(MainWindow& window) {
    return IsWindow(window.hwnd()) ? window.hwnd() : nullptr;
}

// Titles are narrow GBK literals, widened here; the return is MessageBoxW's button id, which
// callers compare with IDYES.
int tell(MainWindow& window, const std::wstring& text, const char* title, UINT type) {
    return MessageBoxW(ownerOf(window), text.c_str(), wideFromGbk(title).c_str(), type);
}

// Two passes: the first call measures, the second fills; a measurement of zero or less leaves the
// result empty.
std::wstring utf16OfUtf8(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// Recent entries are stored as UTF-8, so any path the wide API accepts can be written to the list
// file and read back by utf16OfUtf8.
std::string utf8OfUtf16(const std::wstring& wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

// ---- The recent card files, kept in the application-data folder between runs

std::wstring recentListFile() {
    // Without an application-data folder the path is empty, and storeRecent then writes nothing.
    const std::wstring folder = appDataFolder();
    return folder.empty() ? std::wstring() : folder + L"\\recent.txt";
}

// The list is read from disk on every use rather than kept in memory, so each add or remove is a
// read, change and write of the file.
RecentList loadRecent() {
    RecentList list(kRecentCards);
    list.readText(readWholeFile(recentListFile()));
    return list;
}

void storeRecent(const RecentList& list) {
    const std::wstring file = recentListFile();
    if (!file.empty()) {
        writeWholeFile(file, list.text()); // the list is a convenience: a failure costs it alone
    }
}

void rememberCardFile(const std::wstring& path) {
    RecentList list = loadRecent();
    list.add(utf8OfUtf16(path));
    storeRecent(list);
}

void forgetCardFile(const std::wstring& path) {
    RecentList list = loadRecent();
    list.remove(utf8OfUtf16(path));
    storeRecent(list);
}

// ---- Names

// What a card file dialog proposes: the card's own file, else the hero's name, else 卡牌.
std::wstring proposedName(MainWindow& window) {
    // A card already saved proposes its own path, so 卡牌另存为… starts on the current file; otherwise
    // the hero's name passes through safeFileName first, and an empty result falls back to 卡牌.
    if (!window.cardFile.empty()) {
        return window.cardFile;
    }
    const std::string name = safeFileName(window.document.card().text(CardField::Name));
    return wideFromGbk(name.empty() ? "卡牌" : name);
}

bool endsWithPng(const std::wstring& path) {
    // Case-insensitive on the last four characters, so "Hero.PNG" counts; anything shorter than
    // four characters does not.
    return path.size() >= 4 && _wcsicmp(path.c_str() + path.size() - 4, L".png") == 0;
}

std::wstring cardFileFilter() {
    // The filter is NUL-separated pairs ending in a double NUL; the explicit lengths (7 and 6)
    // keep the embedded NULs, which a wstring built from a bare literal would stop at.
    return wideFromGbk("卡牌文件 (*.png)") + std::wstring(L"\0*.png\0", 7) + wideFromGbk("所有文件 (*.*)") +
           std::wstring(L"\0*.*\0\0", 6);
}

// ---- Writing and reading

// The portrait as a card file keeps it: without what can name a person or a place.
std::shared_ptr<const std::string> sharedPortrait(const std::shared_ptr<const std::string>& bytes) {
    // Caches by pointer identity, not content: saving the same portrait again reuses the stripped
    // copy, while any other pointer, or null, recomputes it.
    static std::shared_ptr<const std::string> from, kept;
    if (bytes != from) {
        from = bytes;
        kept = bytes ? std::make_shared<const std::string>(withoutPersonalMetadata(*bytes)) : nullptr;
    }
    return kept;
}

bool writeCardTo(MainWindow& window, const std::wstring& path) {
    // A copy, so the stripped portrait goes only into the file and the document keeps its own
    // bytes.
    Card card = window.document.card();
    if (!card.portrait.empty()) {
        card.portrait.bytes = sharedPortrait(card.portrait.bytes);
    }
    std::string file;
    try {
        // Only bad_alloc is caught. An empty result counts as failure, and the short-circuit in
        // the return means the file on disk is not touched then.
        file = writeCardFile(card, renderCard(card, kPrintCard), programCodec());
    } catch (const std::bad_alloc&) {
        file.clear(); // told below, like any other failure
    }
    return !file.empty() && writeWholeFile(path, file);
}

std::wstring whyNotOpened(const OpenedCard& opened) {
    // Only the error kinds named here get a sentence; None and NoSource fall to the empty default,
    // and openCardBytes handles both before it calls this.
    switch (opened.error) {
    case OpenedCard::Error::NotPng:
        return wideFromGbk("它不是卡牌文件。");
    case OpenedCard::Error::Damaged:
        return wideFromGbk("文件已损坏或不完整。");
    case OpenedCard::Error::PortraitLost:
        return wideFromGbk("文件中的卡牌图片不完整。");
    case OpenedCard::Error::BadSource:
        if (opened.source.error == CardSource::Error::NewerVersion) {
            return wideFromGbk("它由更新版本的工具保存，请先更新本工具。");
        }
        if (opened.source.error == CardSource::Error::BadField) {
            return wideFromGbk("文件中的卡牌内容有误（") + utf16OfUtf8(opened.source.field) +
                   wideFromGbk("）。");
        }
        return wideFromGbk("文件中的卡牌内容有误。");
    default:
        return {};
    }
}

// A PNG without a card's source, offered as the portrait instead.
void offerAsPortrait(MainWindow& window, const std::wstring& path, const std::string& bytes) {
    const std::wstring question = wideFromGbk("这个文件里没有卡牌的内容：\r\n") + path +
                                  wideFromGbk("\r\n\r\n要把它用作卡牌的图片吗？");
    if (tell(window, question, kOpenTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    // A path that has no GBK form gives an empty displayed name; the portrait is still set.
    const std::string shown = gbkFromWide(path).value_or(std::string());
    window.openPictureDialog.fileName = shown;
    window.document.setPortrait(std::make_shared<const std::string>(bytes), shown);
    // With the camp and health unchanged, applyFrame finds the same frame and shows it again, so
    // the new portrait appears on the card.
    applyFrame(window);
}

// Only Document makes the path the card's own file and adds it to the recent list; a recovered
// card keeps its previous target, so 保存卡牌 does not write into the recovery file.
enum class Opening { Document, Recovered };

// NoSource is tested first so that a plain picture is offered as the portrait instead of being
// reported. On any failure the document is left untouched. False after the offer whether or not it
// was accepted.
bool openCardBytes(MainWindow& window, const std::wstring& path, const std::string& bytes, Opening as) {
    const OpenedCard opened = readCardFile(bytes, programCodec());
    if (opened.error == OpenedCard::Error::NoSource) {
        offerAsPortrait(window, path, bytes);
        return false;
    }
    if (opened.error != OpenedCard::Error::None) {
        tell(window, wideFromGbk("无法打开卡牌文件：\r\n") + path + L"\r\n\r\n" + whyNotOpened(opened),
             kOpenTitle, MB_OK | MB_ICONERROR);
        return false;
    }
    window.document.replace(opened.source.card);
    if (as == Opening::Document) {
        window.cardFile = path;
        rememberCardFile(path);
    }
    // A portrait that does not decode here leaves the card without one, and says so.
    if (!window.document.card().portrait.empty() && !window.portraitBox.hasBitmap()) {
        window.document.setPortrait(nullptr, "");
        tell(window, wideFromGbk("卡牌已打开，但其中的图片无法显示，卡牌现在没有图片：\r\n") + path,
             kOpenTitle, MB_OK | MB_ICONWARNING);
    }
    return true;
}

// Opening requires the file to exist and saving asks before overwriting; a cancelled dialog gives
// an empty path, which every caller treats as doing nothing.
std::wstring askCardFile(MainWindow& window, bool save) {
    FileDialogRequest<wchar_t> request;
    request.owner = ownerOf(window);
    request.save = save;
    request.title = wideFromGbk(save ? kSaveAsTitle : kOpenTitle);
    request.filter = cardFileFilter();
    request.fileName = proposedName(window);
    request.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR |
                    (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    const FileDialogAnswer<wchar_t> answer = runFileDialog(request);
    if (!answer.accepted) {
        return {};
    }
    if (!save || endsWithPng(answer.fileName)) {
        return answer.fileName;
    }
    // The dialog asked about the name as typed; a name it never saw is asked about here.
    const std::wstring path = answer.fileName + L".png";
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
        tell(window, path + wideFromGbk(" 已存在。\r\n要替换它吗？"), kSaveAsTitle,
             MB_YESNO | MB_ICONWARNING) != IDYES) {
        return {};
    }
    return path;
}

void saveCardTo(MainWindow& window, const std::wstring& path) {
    // Wait cursor for the render and write; the old one is back before any message box.
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    const bool written = writeCardTo(window, path);
    SetCursor(previous);
    if (!written) {
        tell(window, wideFromGbk("无法保存卡牌文件（文件只读、正被使用或磁盘已满）：\r\n") + path, "保存失败",
             MB_OK | MB_ICONERROR);
        return;
    }
    // The card's own file and the recent list change only after a successful write.
    window.cardFile = path;
    rememberCardFile(path);
}

} // namespace

void openCardFromDialog(MainWindow& window) {
    const std::wstring path = askCardFile(window, false);
    if (!path.empty()) {
        openCardFile(window, path);
    }
}

void saveCard(MainWindow& window) {
    if (window.cardFile.empty()) {
        saveCardAs(window);
    } else {
        saveCardTo(window, window.cardFile);
    }
}

void saveCardAs(MainWindow& window) {
    const std::wstring path = askCardFile(window, true);
    if (!path.empty()) {
        saveCardTo(window, path);
    }
}

bool openCardFile(MainWindow& window, const std::wstring& path) {
    // A zero-byte file reads as empty too, so it gets the cannot-read message and is never parsed.
    const std::string bytes = readWholeFile(path);
    if (bytes.empty()) {
        tell(window, wideFromGbk("无法读取卡牌文件：\r\n") + path, kOpenTitle, MB_OK | MB_ICONERROR);
        return false;
    }
    return openCardBytes(window, path, bytes, Opening::Document);
}

bool openDroppedCard(MainWindow& window, const std::wstring& path, const std::string& bytes) {
    // The bytes are parsed here only to classify them and again in openCardBytes. Not a PNG, or a
    // PNG without a card's source, returns false silently so the caller can use it as a picture;
    // any other error still goes on, gets its message there, and returns true because the drop was
    // handled.
    const OpenedCard::Error kind = readCardFile(bytes, programCodec()).error;
    if (kind == OpenedCard::Error::NotPng || kind == OpenedCard::Error::NoSource) {
        return false;
    }
    openCardBytes(window, path, bytes, Opening::Document);
    return true;
}

std::vector<std::wstring> recentCardFiles() {
    // The list file is read again on each call, so the result reflects the latest save or open.
    std::vector<std::wstring> out;
    const RecentList list = loadRecent();
    for (const std::string& item : list.items()) {
        out.push_back(utf16OfUtf8(item));
    }
    return out;
}

void openRecentCard(MainWindow& window, size_t index) {
    // The list is read again here, so an index from a menu built earlier that is now past the end
    // does nothing.
    const std::vector<std::wstring> recent = recentCardFiles();
    if (index >= recent.size()) {
        return;
    }
    const std::wstring& path = recent[index];
    // Only a missing file is removed from the list; a file that exists but cannot be read goes
    // through openCardFile and gets its cannot-read message instead.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        forgetCardFile(path);
        tell(window, wideFromGbk("这个卡牌文件已不存在，已从最近的卡牌中移去：\r\n") + path, kOpenTitle,
             MB_OK | MB_ICONWARNING);
        return;
    }
    openCardFile(window, path);
}

// Only checks that the recovery file exists; its content is not read until restoreLastRunsCard.
bool lastRunsCardExists() {
    const std::wstring folder = appDataFolder();
    return !folder.empty() &&
           GetFileAttributesW(RecoveryWriter::lastRunsFile(folder).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void restoreLastRunsCard(MainWindow& window) {
    const std::wstring folder = appDataFolder();
    // A missing folder gives an empty path, and any empty read ends in the nothing-to-recover
    // message.
    const std::wstring path = folder.empty() ? std::wstring() : RecoveryWriter::lastRunsFile(folder);
    const std::string bytes = readWholeFile(path);
    if (bytes.empty()) {
        tell(window, wideFromGbk("没有可以恢复的卡牌。"), "恢复上次的卡牌", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Opened as Recovered, so the recovery file never becomes the card's file or a recent entry.
    openCardBytes(window, path, bytes, Opening::Recovered);
}
