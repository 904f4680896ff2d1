// 批量制作…: the set-of-cards dialog, its progress and its summary.
#include "app/handlers/batch_dialog_win.h"

#include "app/main_window_win.h"
#include "batch/card_set_win.h"
#include "winapi/code_page_win.h"
#include "winapi/dialog_template_win.h"
#include "winapi/file_dialog_win.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <cwchar>
#include <thread>

namespace {

// Control ids, consecutive from 100. IDOK and IDCANCEL serve as start and cancel. kSummary and
// kOpenFolder belong to the summary dialog.
enum : WORD {
    kTable = 100,
    kTableBrowse,
    kTemplate,
    kFolder,
    kFolderBrowse,
    kFormat,
    kSize,
    kPdf,
    kPage,
    kBleed,
    kMarks,
    kProgress,
    kCount,
    kSummary,
    kOpenFolder,
};
// Posted by the worker thread. Progress carries the done count in wParam and the total in lParam;
// finished carries nothing.
enum : UINT { WM_APP_SET_PROGRESS = WM_APP + 20, WM_APP_SET_FINISHED };

// What the dialog was last given, kept while the program runs.
struct Choices {
    std::wstring table, folder;
    // These are combo indices, in the order fill() adds the items. For example, format 1 is JPEG
    // and page 1 is Letter.
    int format = 0, size = 0, page = 0;
    bool pdf = false, marks = true;
    // Kept as text, so the dialog shows again exactly what was typed, even if it was refused.
    std::wstring bleed = L"0";
};
// A function-local static, so each opening of the dialog in the same run starts from the last
// choices.
Choices& lastChoices() {
    static Choices choices;
    return choices;
}

std::wstring w(const char* gbk) {
    return wideFromGbk(gbk);
}

std::wstring textOf(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    // One extra character makes room for the terminator. The resize then keeps only the count that
    // GetWindowTextW reports.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

void addItems(HWND dialog, int id, std::initializer_list<const char*> items, int selected) {
    for (const char* item : items) {
        // The temporary wide string lives until the end of the full expression, so its pointer
        // stays valid while the combo copies it.
        SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w(item).c_str()));
    }
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

int selectionOf(HWND dialog, int id) {
    // Returns CB_ERR when nothing is selected. start() maps any index other than 1 or 2 to the
    // first choice.
    return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
}

// The name after the last slash or backslash, without its last extension. A name starting with its
// only dot is kept whole. For example, "D:\t\cards.v2.csv" gives "cards.v2" and ".csv" gives
// ".csv".
std::wstring stemOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

// Owns the card set and the worker thread. The worker only runs set_ and posts messages to the
// dialog; every control change happens on the dialog's own thread.
class SetDialog {
public:
    explicit SetDialog(MainWindow& window) : window_(window) {}
    // A worker still running is told to stop and is joined, so set_ is never destroyed under it.
    ~SetDialog() {
        if (worker_.joinable()) {
            cancel_ = true;
            worker_.join();
        }
    }
    void run();
    // Non-null only after the finished message arrived. A dialog closed without a run gives null,
    // and makeCardSet then shows no summary.
    const SetResult* finished() const { return done_ ? &set_.result() : nullptr; }
    const SetOptions& options() const { return options_; }

private:
    static INT_PTR CALLBACK proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
    void fill();
    void browseTable();
    void browseFolder();
    void writeTemplate();
    void start();
    void running(bool on);
    int tell(const char* text, const std::wstring& detail, UINT type) {
        return MessageBoxW(dialog_, (w(text) + detail).c_str(), w("批量制作").c_str(), type);
    }

    MainWindow& window_;
    HWND dialog_ = nullptr;
    CardSet set_;
    SetOptions options_;
    std::thread worker_;
    // Shared with the worker: set_.run reads it, and IDCANCEL or the destructor set it.
    std::atomic<bool> cancel_{false};
    bool done_ = false;
};

void SetDialog::run() {
    DialogTemplate t(w("批量制作"), 305, 142);
    const DWORD tab = WS_TABSTOP;
    t.add(0, DialogTemplate::kStatic, w("表格文件："), SS_LEFT, 7, 12, 52, 10);
    t.add(kTable, DialogTemplate::kEdit, L"", ES_AUTOHSCROLL | WS_BORDER | tab, 60, 10, 170, 13);
    t.add(kTableBrowse, DialogTemplate::kButton, w("浏览…"), BS_PUSHBUTTON | tab, 234, 10, 32, 13);
    t.add(kTemplate, DialogTemplate::kButton, w("模板…"), BS_PUSHBUTTON | tab, 268, 10, 30, 13);
    t.add(0, DialogTemplate::kStatic, w("输出文件夹："), SS_LEFT, 7, 30, 52, 10);
    t.add(kFolder, DialogTemplate::kEdit, L"", ES_AUTOHSCROLL | WS_BORDER | tab, 60, 28, 170, 13);
    t.add(kFolderBrowse, DialogTemplate::kButton, w("浏览…"), BS_PUSHBUTTON | tab, 234, 28, 32, 13);
    t.add(0, DialogTemplate::kStatic, w("格式："), SS_LEFT, 7, 48, 40, 10);
    t.add(kFormat, DialogTemplate::kComboBox, L"", CBS_DROPDOWNLIST | WS_VSCROLL | tab, 60, 46, 60, 80);
    t.add(0, DialogTemplate::kStatic, w("尺寸："), SS_LEFT, 130, 48, 30, 10);
    t.add(kSize, DialogTemplate::kComboBox, L"", CBS_DROPDOWNLIST | WS_VSCROLL | tab, 162, 46, 104, 80);
    t.add(kPdf, DialogTemplate::kButton, w("同时生成打印用 PDF（在输出文件夹中，以表格命名）"),
          BS_AUTOCHECKBOX | tab, 7, 64, 291, 12);
    t.add(0, DialogTemplate::kStatic, w("纸张："), SS_LEFT, 19, 82, 38, 10);
    t.add(kPage, DialogTemplate::kComboBox, L"", CBS_DROPDOWNLIST | WS_VSCROLL | tab, 60, 80, 60, 60);
    t.add(0, DialogTemplate::kStatic, w("出血（毫米）："), SS_LEFT, 130, 82, 56, 10);
    t.add(kBleed, DialogTemplate::kEdit, L"", ES_AUTOHSCROLL | WS_BORDER | tab, 188, 80, 26, 13);
    t.add(kMarks, DialogTemplate::kButton, w("裁切线"), BS_AUTOCHECKBOX | tab, 224, 81, 60, 12);
    t.add(kProgress, PROGRESS_CLASSW, L"", WS_BORDER, 7, 102, 226, 10);
    t.add(kCount, DialogTemplate::kStatic, L"", SS_RIGHT, 236, 102, 62, 10);
    t.add(IDOK, DialogTemplate::kButton, w("开始"), BS_DEFPUSHBUTTON | tab, 186, 121, 54, 15);
    t.add(IDCANCEL, DialogTemplate::kButton, w("取消"), BS_PUSHBUTTON | tab, 244, 121, 54, 15);
    // this travels as the init parameter, which proc stores in DWLP_USER.
    t.run(window_.hwnd(), proc, reinterpret_cast<LPARAM>(this));
}

// Messages arriving before WM_INITDIALOG find no pointer stored yet and get FALSE, meaning default
// handling. dialog_ is set before handle() runs, so fill() can use it.
INT_PTR CALLBACK SetDialog::proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        reinterpret_cast<SetDialog*>(lParam)->dialog_ = dialog;
    }
    auto* self = reinterpret_cast<SetDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    return self ? self->handle(message, wParam, lParam) : FALSE;
}

void SetDialog::fill() {
    const Choices& c = lastChoices();
    SetDlgItemTextW(dialog_, kTable, c.table.c_str());
    SetDlgItemTextW(dialog_, kFolder, c.folder.c_str());
    addItems(dialog_, kFormat, {"PNG", "JPEG", "BMP"}, c.format);
    addItems(dialog_, kSize, {"741×1039 (300 dpi)", "1482×2078 (600 dpi)"}, c.size);
    addItems(dialog_, kPage, {"A4", "Letter"}, c.page);
    CheckDlgButton(dialog_, kPdf, c.pdf ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog_, kMarks, c.marks ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextW(dialog_, kBleed, c.bleed.c_str());
    // A range of 0 to 1 at position 0 leaves the bar empty until start() sets the row count.
    SendDlgItemMessageW(dialog_, kProgress, PBM_SETRANGE32, 0, 1);
}

void SetDialog::browseTable() {
    FileDialogRequest<wchar_t> request;
    request.owner = dialog_;
    request.title = w("选择表格");
    // Filter entries are separated by embedded nulls, so each piece is built with an explicit
    // length. The 19 characters are null, "*.csv;*.txt;*.tsv", null; the list ends with a double
    // null.
    request.filter = w("表格 (*.csv;*.txt;*.tsv)") + std::wstring(L"\0*.csv;*.txt;*.tsv\0", 19) +
                     w("所有文件 (*.*)") + std::wstring(L"\0*.*\0\0", 6);
    // The current text is offered as the starting file name.
    request.fileName = textOf(dialog_, kTable);
    request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    const FileDialogAnswer<wchar_t> answer = runFileDialog(request);
    if (answer.accepted) {
        SetDlgItemTextW(dialog_, kTable, answer.fileName.c_str());
    }
}

void SetDialog::browseFolder() {
    const std::wstring title = w("选择输出文件夹");
    BROWSEINFOW info{};
    info.hwndOwner = dialog_;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    // SHBrowseForFolderW returns null when cancelled. The item list is freed whether or not a
    // file-system path came from it; a folder with no path leaves the field unchanged.
    if (LPITEMIDLIST chosen = SHBrowseForFolderW(&info)) {
        wchar_t path[MAX_PATH] = {};
        if (SHGetPathFromIDListW(chosen, path)) {
            SetDlgItemTextW(dialog_, kFolder, path);
        }
        CoTaskMemFree(chosen);
    }
}

void SetDialog::writeTemplate() {
    FileDialogRequest<wchar_t> request;
    request.owner = dialog_;
    request.save = true;
    request.title = w("写出表格模板");
    request.filter = w("表格 (*.csv)") + std::wstring(L"\0*.csv\0\0", 8);
    request.fileName = w("卡牌表格.csv");
    request.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
    const FileDialogAnswer<wchar_t> answer = runFileDialog(request);
    if (!answer.accepted) {
        return;
    }
    std::wstring path = answer.fileName;
    // Adds .csv unless the name already ends with it, in any case. For example, "cards" becomes
    // "cards.csv", and "CARDS.CSV" is kept.
    if (path.size() < 4 || _wcsicmp(path.c_str() + path.size() - 4, L".csv") != 0) {
        path += L".csv";
    }
    // A template that was written becomes the table for this run.
    if (writeTableTemplate(path)) {
        SetDlgItemTextW(dialog_, kTable, path.c_str());
    } else {
        tell("无法写入表格模板：\r\n", path, MB_OK | MB_ICONERROR);
    }
}

// Every input is toggled, start included; cancel always stays enabled. The focus moves before the
// controls are disabled, as the comment below explains.
void SetDialog::running(bool on) {
    const int inputs[] = {kTable, kTableBrowse, kTemplate, kFolder, kFolderBrowse, kFormat,
                          kSize,  kPdf,         kPage,     kBleed,  kMarks,        IDOK};
    if (on) {
        // A disabled control cannot keep the focus; without it Esc and Enter reach no button.
        // 取消 takes it, and the default, while the set runs.
        SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog_, IDCANCEL)), TRUE);
    }
    for (int id : inputs) {
        EnableWindow(GetDlgItem(dialog_, id), !on);
    }
}

void SetDialog::start() {
    // The choices are saved before they are checked, so refused values still show the next time
    // the dialog opens.
    Choices& c = lastChoices();
    c.table = textOf(dialog_, kTable);
    c.folder = textOf(dialog_, kFolder);
    c.format = selectionOf(dialog_, kFormat);
    c.size = selectionOf(dialog_, kSize);
    c.page = selectionOf(dialog_, kPage);
    c.pdf = IsDlgButtonChecked(dialog_, kPdf) == BST_CHECKED;
    c.marks = IsDlgButtonChecked(dialog_, kMarks) == BST_CHECKED;
    c.bleed = textOf(dialog_, kBleed);
    wchar_t* end = nullptr;
    const double bleed = std::wcstod(c.bleed.c_str(), &end);
    if (c.table.empty() || c.folder.empty()) {
        tell("请选择表格文件和输出文件夹。", L"", MB_OK | MB_ICONWARNING);
        return;
    }
    // The same rule as the command line's --bleed. Empty text is refused separately, because its
    // parse ends on the terminator. Any trailing text is refused, and the negated range also
    // refuses NaN.
    if (c.bleed.empty() || *end != L'\0' || !(bleed >= 0 && bleed <= kMaxBleedMm)) {
        tell("出血应是 0 到 3 之间的毫米数。", L"", MB_OK | MB_ICONWARNING);
        return;
    }
    // Resetting first keeps a PDF path or sheet settings from an earlier start out of this run.
    options_ = {};
    options_.table = c.table;
    options_.folder = c.folder;
    options_.format = c.format == 1   ? ExportFormat::Jpeg
                      : c.format == 2 ? ExportFormat::Bmp
                                      : ExportFormat::Png;
    options_.size = c.size == 1 ? kPrint2xCard : kPrintCard;
    if (c.pdf) {
        // For example, table "D:\t\cards.csv" and folder "D:\out" give "D:\out\cards.pdf". Paper,
        // bleed and marks are set only in this case.
        options_.pdf = c.folder + L"\\" + stemOf(c.table) + L".pdf";
        options_.sheets = {c.page == 1 ? Paper::Letter : Paper::A4, bleed, c.marks};
    }
    if (!set_.prepare(options_)) {
        tell("", wideFromGbk(set_.result().fatal), MB_OK | MB_ICONERROR);
        return;
    }
    // Asked of the set only after prepare has succeeded.
    const std::vector<std::wstring> existing = set_.existingOutputs();
    // Only the first clash is named. Answering no leaves the dialog open with its inputs enabled.
    if (!existing.empty() &&
        tell(("输出文件夹中已有 " + std::to_string(existing.size()) + " 个同名文件，例如：\r\n").c_str(),
             existing.front() + w("\r\n\r\n要替换它们吗？"), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    running(true);
    // The range never collapses to 0..0, even for a table with no rows.
    SendDlgItemMessageW(dialog_, kProgress, PBM_SETRANGE32, 0, std::max(1, set_.rows()));
    SendDlgItemMessageW(dialog_, kProgress, PBM_SETPOS, 0, 0);
    SetDlgItemTextW(dialog_, kCount, (L"0 / " + std::to_wstring(set_.rows())).c_str());
    const HWND dialog = dialog_;
    // The window handle is captured by value. PostMessageW does not wait, so the worker never
    // blocks on the dialog thread.
    worker_ = std::thread([this, dialog] {
        set_.run([dialog](int done, int total) { PostMessageW(dialog, WM_APP_SET_PROGRESS, done, total); },
                 cancel_);
        // Posted once run returns, whether the set was completed or cancelled.
        PostMessageW(dialog, WM_APP_SET_FINISHED, 0, 0);
    });
}

INT_PTR SetDialog::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        fill();
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kTableBrowse:
            browseTable();
            return TRUE;
        case kFolderBrowse:
            browseFolder();
            return TRUE;
        case kTemplate:
            writeTemplate();
            return TRUE;
        case IDOK:
            start();
            return TRUE;
        case IDCANCEL:
            // IDCANCEL also comes from Esc and the close box. During a run the dialog stays open,
            // with cancel disabled, until the finished message arrives.
            if (worker_.joinable()) {
                // The cards in flight are finished; the dialog closes when the run has stopped.
                cancel_ = true;
                EnableWindow(GetDlgItem(dialog_, IDCANCEL), FALSE);
                SetDlgItemTextW(dialog_, IDCANCEL, w("正在取消…").c_str());
            } else {
                EndDialog(dialog_, IDCANCEL);
            }
            return TRUE;
        default:
            return FALSE;
        }
    case WM_APP_SET_PROGRESS:
        SendDlgItemMessageW(dialog_, kProgress, PBM_SETPOS, wParam, 0);
        SetDlgItemTextW(dialog_, kCount,
                        (std::to_wstring(wParam) + L" / " + std::to_wstring(lParam)).c_str());
        return TRUE;
    case WM_APP_SET_FINISHED:
        // The worker has already posted its last message, so the join only waits for it to return.
        // done_ is set even after a cancel, so the summary can report the stop.
        worker_.join();
        done_ = true;
        EndDialog(dialog_, IDOK);
        return TRUE;
    default:
        return FALSE;
    }
}

// The summary: what was made, each row with a problem, and the output folder a click away.
class Summary {
public:
    // Holds references to the set's result and options. They live in SetDialog, which makeCardSet
    // keeps alive while the summary is shown.
    Summary(MainWindow& window, const SetResult& result, const SetOptions& options)
        : window_(window), result_(result), options_(options) {}
    void run() {
        DialogTemplate t(w("批量制作完成"), 305, 170);
        t.add(kSummary, DialogTemplate::kEdit, L"",
              ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 291,
              136);
        t.add(kOpenFolder, DialogTemplate::kButton, w("打开输出文件夹"), BS_PUSHBUTTON | WS_TABSTOP, 160, 149,
              80, 15);
        t.add(IDCANCEL, DialogTemplate::kButton, w("关闭"), BS_DEFPUSHBUTTON | WS_TABSTOP, 244, 149, 54, 15);
        t.run(window_.hwnd(), proc, reinterpret_cast<LPARAM>(this));
    }

private:
    static INT_PTR CALLBACK proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            SetDlgItemTextW(dialog, kSummary, reinterpret_cast<Summary*>(lParam)->text().c_str());
            // 关闭 has the focus, so the text is not shown all selected.
            SetFocus(GetDlgItem(dialog, IDCANCEL));
            // Returning FALSE keeps the focus where SetFocus just put it.
            return FALSE;
        }
        auto* self = reinterpret_cast<Summary*>(GetWindowLongPtrW(dialog, DWLP_USER));
        if (!self || message != WM_COMMAND) {
            return FALSE;
        }
        if (LOWORD(wParam) == kOpenFolder) {
            // Opens the output folder in the shell.
            ShellExecuteW(dialog, L"open", self->options_.folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    // Built in GBK and converted once. The cancel note appears only when there is no fatal
    // message, which is shown instead.
    std::wstring text() const {
        std::string t = "已写入 " + std::to_string(result_.cardsWritten) + " 张卡牌（表格共 " +
                        std::to_string(result_.rows) + " 行）。\r\n";
        if (result_.pdfWritten) {
            t += "打印用 PDF：" + gbkFromWide(options_.pdf).value_or("?") + "\r\n";
        }
        if (result_.outcome == SetResult::Outcome::Stopped && result_.fatal.empty()) {
            t += "已取消：正在制作的卡牌已完成，其余未制作，PDF 未生成。\r\n";
        }
        if (!result_.fatal.empty()) {
            t += result_.fatal + "\r\n";
        }
        if (!result_.problems.empty()) {
            t += "\r\n有问题的行（" + std::to_string(result_.problems.size()) + "）：\r\n";
            for (const std::string& p : result_.problems) {
                t += p + "\r\n";
            }
        }
        return wideFromGbk(t);
    }
    MainWindow& window_;
    const SetResult& result_;
    const SetOptions& options_;
};

} // namespace

void makeCardSet(MainWindow& window) {
    // Registers the progress class before the dialog template uses PROGRESS_CLASSW.
    INITCOMMONCONTROLSEX progress{sizeof progress, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&progress);
    SetDialog dialog(window);
    dialog.run();
    // A summary is shown only after a run reached its finished message.
    if (const SetResult* result = dialog.finished()) {
        Summary(window, *result, dialog.options()).run();
    }
}
