// The command line: cards made without a window.
#include "app/command_line_win.h"

#include "batch/card_set_win.h"
#include "card/encode/card_image_files_win.h"
#include "card/file/card_file.h"
#include "card/render/card_renderer_win.h"
#include "truecolour/module_win.h"
#include "winapi/code_page_win.h"
#include "winapi/file_io_win.h"

#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <cwctype>
#include <map>
#include <mutex>

namespace {

// The usage text, printed to the output handle by --help and to the error handle after each usage
// error, right after the message. It goes through wideFromGbk like every other line, and its lines
// already end in CRLF because line() and problem() add only one more.
const char* const kUsage =
    "用法：\r\n"
    "  tarvokdiy.exe 卡牌.png                      在窗口中打开卡牌文件\r\n"
    "  tarvokdiy.exe --export 卡牌.png 输出.png|输出.jpg|输出.bmp [--size 2x]\r\n"
    "  tarvokdiy.exe --batch 表格.csv --out 文件夹 [--format png|jpg|bmp] [--size 2x]\r\n"
    "                [--pdf 打印.pdf] [--page a4|letter] [--bleed 毫米] [--no-marks]\r\n"
    "  tarvokdiy.exe --template 表格.csv            写出一个空表格模板\r\n"
    "  tarvokdiy.exe --help\r\n"
    "退出码：0 全部完成；1 部分行失败或中途停止；2 用法错误、表格或卡牌文件无法读取、或什么都没写出。\r\n";

// Where the lines go: the standard handles the program was given, when they are valid;
// else the console it was started from (a GUI program gets none of its own).
class Output {
public:
    // Each standard handle is kept only if usable. The parent's console is attached only when at
    // least one handle is missing, and CONOUT$ fills only the missing ones. A redirected output
    // therefore stays a file while errors still reach the console.
    Output() {
        out_ = usable(GetStdHandle(STD_OUTPUT_HANDLE));
        err_ = usable(GetStdHandle(STD_ERROR_HANDLE));
        // AttachConsole fails when the parent has no console. The missing handles then stay null,
        // and write() drops whatever is sent to them.
        if ((!out_ || !err_) && AttachConsole(ATTACH_PARENT_PROCESS)) {
            HANDLE console =
                CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
            if (console != INVALID_HANDLE_VALUE) {
                out_ = out_ ? out_ : console;
                err_ = err_ ? err_ : console;
            }
        }
    }
    void line(const std::string& gbk) { write(out_, gbk + "\r\n"); }
    void problem(const std::string& gbk) { write(err_, gbk + "\r\n"); }

private:
    // Null, INVALID_HANDLE_VALUE and a handle that GetFileType cannot classify all count as
    // absent, so the console fallback can replace them.
    static HANDLE usable(HANDLE h) {
        return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN ? h : nullptr;
    }
    // A console takes the text itself; a file or a pipe takes it in the console's code page
    // (the program's own when there is no console).
    static void write(HANDLE h, const std::string& gbk) {
        if (!h) {
            return;
        }
        // Both ways out start from the same UTF-16 text.
        const std::wstring wide = wideFromGbk(gbk);
        DWORD mode = 0, done = 0;
        // GetConsoleMode succeeds only on a console handle. There, WriteConsoleW takes UTF-16
        // directly, whatever the console's code page is.
        if (GetConsoleMode(h, &mode)) {
            WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
            return;
        }
        // GetConsoleOutputCP returns 0 when the process has no console, so the ANSI code page is
        // used instead.
        const UINT codePage = GetConsoleOutputCP() ? GetConsoleOutputCP() : CP_ACP;
        // The first call only measures the result. If it fails, n is 0, the buffer stays empty and
        // nothing is written.
        const int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                          nullptr, nullptr);
        std::string bytes(static_cast<size_t>(n > 0 ? n : 0), '\0');
        WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), n, nullptr,
                            nullptr);
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    }
    HANDLE out_ = nullptr, err_ = nullptr;
};

// Paths in messages go out as GBK. A path that gbkFromWide gives no value for is shown as "?".
std::string shown(const std::wstring& path) {
    return gbkFromWide(path).value_or("?");
}

// The caller's path as a full one: the caller's folder, not the executable's.
std::wstring fullPath(const std::wstring& path) {
    // The first call returns the size needed, counting the terminator. The second returns the
    // length without it, so the resize drops the trailing null. For example, "a.png" in C:\work
    // gives n = 14, then 13. If the first call fails, the path is returned as given.
    const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) {
        return path;
    }
    std::wstring out(n, L'\0');
    out.resize(GetFullPathNameW(path.c_str(), n, out.data(), nullptr));
    return out;
}

std::wstring lower(std::wstring s) {
    for (wchar_t& c : s) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    return s;
}

// Only the end of s is lowered, so tail must be written in lower case. For example, "OUT.JPEG"
// against ".jpeg" compares ".jpeg" with ".jpeg".
bool endsWith(const std::wstring& s, const wchar_t* tail) {
    const size_t n = std::wcslen(tail);
    return s.size() >= n && lower(s.substr(s.size() - n)) == tail;
}

// "--name value" pairs and lone flags after the mode's own arguments.
struct Options {
    // Values are stored through operator[], so a repeated option keeps its last value. Flags keep
    // every occurrence, duplicates included.
    std::map<std::wstring, std::wstring> values;
    // Any argument not starting with "--" goes to positional, in order.
    std::vector<std::wstring> flags, positional;
    // Holds the first problem found; parsing stops there.
    std::string error;
};

// An argument starting with "--" must be listed in valued or in flags, or parsing fails. A valued
// option takes the next argument even if that argument starts with "--". For example, {--export,
// a.png, b.png, --size, 2x} read from 1 gives positional {a.png, b.png} and --size = 2x.
Options readOptions(const std::vector<std::wstring>& args, size_t from,
                    const std::vector<std::wstring>& valued, const std::vector<std::wstring>& flags) {
    Options o;
    for (size_t i = from; i < args.size(); ++i) {
        const std::wstring& a = args[i];
        if (a.rfind(L"--", 0) != 0) {
            o.positional.push_back(a);
        } else if (std::find(valued.begin(), valued.end(), a) != valued.end()) {
            // A valued option given as the last argument has no value to take.
            if (i + 1 >= args.size()) {
                o.error = shown(a) + " 后面缺少值";
                return o;
            }
            o.values[a] = args[++i];
        } else if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
            o.flags.push_back(a);
        } else {
            o.error = "不认识的选项 " + shown(a);
            return o;
        }
    }
    return o;
}

// An absent --size, or "1x", gives kPrintCard; "2x" gives kPrint2xCard. Case does not matter. On a
// bad value, size is left untouched. Callers test error rather than the returned bool.
bool readSize(const Options& o, CardSize* size, std::string* error) {
    const auto it = o.values.find(L"--size");
    if (it == o.values.end() || lower(it->second) == L"1x") {
        *size = kPrintCard;
    } else if (lower(it->second) == L"2x") {
        *size = kPrint2xCard;
    } else {
        *error = "--size 只能是 2x（或 1x）";
        return false;
    }
    return true;
}

// args[0] is "--export", so options are read from index 1. Each check runs only while error is
// still empty, so the first problem found is the one reported: parsing, then the argument count,
// then the extension, then the size.
int exportCard(const std::vector<std::wstring>& args, Output& out) {
    const Options o = readOptions(args, 1, {L"--size"}, {});
    CardSize size;
    std::string error = o.error;
    // The card file comes first, the output file second.
    if (error.empty() && o.positional.size() != 2) {
        error = "--export 需要一个卡牌文件和一个输出文件";
    }
    ExportFormat format = ExportFormat::Png;
    if (error.empty()) {
        const std::wstring& target = o.positional[1];
        // The output format comes from the target's extension alone.
        if (endsWith(target, L".png")) {
            format = ExportFormat::Png;
        } else if (endsWith(target, L".jpg") || endsWith(target, L".jpeg")) {
            format = ExportFormat::Jpeg;
        } else if (endsWith(target, L".bmp")) {
            format = ExportFormat::Bmp;
        } else {
            error = "输出文件应以 .png、.jpg 或 .bmp 结尾：" + shown(target);
        }
    }
    if (error.empty()) {
        readSize(o, &size, &error);
    }
    if (!error.empty()) {
        out.problem(error);
        out.problem(kUsage);
        return kExitUnusable;
    }
    // Both paths are resolved against the caller's current folder before anything is read or
    // written.
    const std::wstring card = fullPath(o.positional[0]), target = fullPath(o.positional[1]);
    const OpenedCard opened = readCardFile(readWholeFile(card), programCodec());
    if (opened.error != OpenedCard::Error::None) {
        out.problem("无法读取卡牌文件：" + shown(card));
        return kExitUnusable;
    }
    // Starts true before the render. Afterwards, false means the picture was not drawn. The file
    // is still written, but the exit code becomes kExitSomeFailed.
    bool portraitShown = true;
    RenderOptions options;
    options.portraitShown = &portraitShown;
    const std::string bytes = encodeCardImage(renderCard(opened.source.card, size, options), format);
    // An empty encoding is treated the same as a failed write.
    if (bytes.empty() || !writeWholeFile(target, bytes)) {
        out.problem("无法写入：" + shown(target));
        return kExitUnusable;
    }
    out.line("已写入 " + shown(target));
    if (!portraitShown) {
        out.problem("卡牌中的图片无法显示，已画出没有图片的卡牌");
        return kExitSomeFailed;
    }
    return kExitDone;
}

// args[1] must be the table, so options are read from index 2. For example, "--batch --out dir
// t.csv" is refused at the table check, because args[1] starts with "--".
int batch(const std::vector<std::wstring>& args, Output& out) {
    const Options o = readOptions(
        args, 2, {L"--out", L"--format", L"--size", L"--pdf", L"--page", L"--bleed"}, {L"--no-marks"});
    std::string error = o.error;
    SetOptions options;
    if (error.empty() && (args.size() < 2 || args[1].rfind(L"--", 0) == 0)) {
        error = "--batch 需要一个表格文件";
    }
    // Anything positional after the table is an error; only the first such argument is named.
    if (error.empty() && !o.positional.empty()) {
        error = "多余的参数 " + shown(o.positional[0]);
    }
    if (error.empty() && !o.values.count(L"--out")) {
        error = "--batch 需要 --out 输出文件夹";
    }
    // Without --format, SetOptions keeps its own default.
    if (error.empty() && o.values.count(L"--format")) {
        const std::wstring f = lower(o.values.at(L"--format"));
        if (f == L"png") {
            options.format = ExportFormat::Png;
        } else if (f == L"jpg" || f == L"jpeg") {
            options.format = ExportFormat::Jpeg;
        } else if (f == L"bmp") {
            options.format = ExportFormat::Bmp;
        } else {
            error = "--format 只能是 png、jpg 或 bmp";
        }
    }
    if (error.empty()) {
        readSize(o, &options.size, &error);
    }
    if (error.empty() && o.values.count(L"--page")) {
        const std::wstring p = lower(o.values.at(L"--page"));
        if (p == L"a4") {
            options.sheets.paper = Paper::A4;
        } else if (p == L"letter") {
            options.sheets.paper = Paper::Letter;
        } else {
            error = "--page 只能是 a4 或 letter";
        }
    }
    // wcstod must use up the whole text, so "1.5mm" fails while "1.5" passes. Empty text is
    // refused separately because wcstod reads it as 0 with end already at the terminator. The
    // negated range test also refuses NaN.
    if (error.empty() && o.values.count(L"--bleed")) {
        wchar_t* end = nullptr;
        const std::wstring& b = o.values.at(L"--bleed");
        options.sheets.bleedMm = std::wcstod(b.c_str(), &end);
        if (b.empty() || *end != L'\0' ||
            !(options.sheets.bleedMm >= 0 && options.sheets.bleedMm <= kMaxBleedMm)) {
            error = "--bleed 应是 0 到 3 之间的毫米数";
        }
    }
    if (!error.empty()) {
        out.problem(error);
        out.problem(kUsage);
        return kExitUnusable;
    }
    // --no-marks is the only accepted flag, so any flag at all turns the marks off. Page, bleed
    // and marks are set even when no --pdf is given.
    options.sheets.cutMarks = o.flags.empty();
    options.table = fullPath(args[1]);
    options.folder = fullPath(o.values.at(L"--out"));
    if (o.values.count(L"--pdf")) {
        options.pdf = fullPath(o.values.at(L"--pdf"));
    }
    // When prepare fails, the reason is in result().fatal.
    CardSet set;
    if (!set.prepare(options)) {
        out.problem(set.result().fatal);
        return kExitUnusable;
    }
    // The run's stop flag, which nothing ever sets: the command line offers no way to stop
    // part-way.
    const std::atomic<bool> never{false};
    // Keeps progress lines whole if the callback is ever called from more than one thread at once.
    std::mutex lines;
    const SetResult& r = set.run(
        [&](int done, int total) {
            std::lock_guard<std::mutex> lock(lines);
            out.line(std::to_string(done) + " / " + std::to_string(total));
        },
        never);
    for (const std::string& p : r.problems) {
        out.problem(p);
    }
    if (!r.fatal.empty()) {
        out.problem(r.fatal);
    }
    out.line("已写入 " + std::to_string(r.cardsWritten) + " 张卡牌" +
             (r.pdfWritten ? "，打印用 PDF：" + shown(options.pdf) : std::string()));
    // Nothing written at all gives exit code 2, even when rows failed. Otherwise a complete run
    // gives 0 and anything else gives 1.
    if (r.cardsWritten == 0 && !r.pdfWritten) {
        return kExitUnusable;
    }
    return r.outcome == SetResult::Outcome::Done ? kExitDone : kExitSomeFailed;
}

} // namespace

// Only the first argument decides. A card path given first opens the window instead.
bool isCommandLineMode(const std::vector<std::wstring>& args) {
    return !args.empty() && args[0].rfind(L"--", 0) == 0;
}

// --help and --template are handled before OLE and the true-colour module are started, since only
// export and batch use them. SUCCEEDED also covers S_FALSE, which needs the matching
// OleUninitialize too.
int runCommandLine(const std::vector<std::wstring>& args) {
    Output out;
    const std::wstring mode = args.empty() ? std::wstring() : args[0];
    if (mode == L"--help") {
        out.line(kUsage);
        return kExitDone;
    }
    if (mode == L"--template") {
        // --template takes exactly one file name.
        if (args.size() != 2) {
            out.problem("--template 需要一个文件名");
            return kExitUnusable;
        }
        const std::wstring path = fullPath(args[1]);
        if (!writeTableTemplate(path)) {
            out.problem("无法写入：" + shown(path));
            return kExitUnusable;
        }
        out.line("已写入表格模板 " + shown(path));
        return kExitDone;
    }
    // An empty argument list also ends up here, with an empty mode.
    if (mode != L"--export" && mode != L"--batch") {
        out.problem("不认识的选项 " + shown(mode));
        out.problem(kUsage);
        return kExitUnusable;
    }
    const bool ole = SUCCEEDED(OleInitialize(nullptr));
    startTrueColourModule();
    const int code = mode == L"--export" ? exportCard(args, out) : batch(args, out);
    if (ole) {
        OleUninitialize();
    }
    return code;
}
