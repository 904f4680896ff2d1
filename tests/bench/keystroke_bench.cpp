// A keystroke in the name box: the character written to nameEdit until the card shows it
// (the copy to nameLabel, refreshLabelArea, the recomposition, the label's own paint).
#include "app/main_window_win.h"
#include "app/shell_win.h"
#include "app/handlers/handlers_win.h"
#include "tests/support/use_portrait_win.h"
#include "tests/bench/bench.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/message_hooks_win.h"
#include "truecolour/true_colour_panel_win.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kKeystrokes = 1000;
// The name box is cleared (untimed) after this many characters, as names are short.
constexpr int kNameLength = 8;

// Where the time of the synchronous refresh goes: the time inside each window's paint
// and erase messages, sent while WM_CHAR runs; the rest is the window manager's.
class PaintTimes {
public:
    explicit PaintTimes(MainWindow& w) : window_(w) {}

    void start() {
        for (double& t : ms_) {
            t = 0;
        }
        for (int& n : count_) {
            n = 0;
        }
    }
    // Adds this keystroke's rows; total is the time of the whole WM_CHAR.
    void report(bench::Report& report, const std::string& row, double total) const {
        static const char* const names[] = {"the window's background",
                                            "portraitBox",
                                            "cardCanvas",
                                            "the labels",
                                            "the edit box",
                                            "other windows"};
        double inside = 0;
        int paints = 0, erases = 0;
        for (int i = 0; i < kKinds; ++i) {
            report.sample(row + ": paint and erase of " + names[i], "ms", ms_[i]);
            inside += ms_[i];
        }
        for (int i = 0; i < kKinds; ++i) {
            paints += count_[i];
            erases += count_[kKinds + i];
        }
        report.sample(row + ": outside any paint (invalidation, window manager)", "ms", total - inside);
        report.sample(row + ": WM_PAINT sent", "messages", paints);
        report.sample(row + ": WM_ERASEBKGND sent", "messages", erases);
    }

private:
    static constexpr int kKinds = 6;
    int kindOf(HWND w) const {
        if (w == window_.hwnd()) {
            return 0;
        }
        if (w == window_.portraitBox.hwnd()) {
            return 1;
        }
        if (w == window_.cardCanvas.hwnd()) {
            return 2;
        }
        if (GetParent(w) == window_.cardCanvas.hwnd()) {
            return 3;
        }
        if (w == window_.nameEdit.hwnd()) {
            return 4;
        }
        return 5;
    }
    static bool counted(UINT message) { return message == WM_PAINT || message == WM_ERASEBKGND; }
    void onCall(const CWPSTRUCT& m) {
        if (counted(m.message)) {
            started_.push_back(bench::nowMs());
        }
    }
    void onReturn(const CWPRETSTRUCT& m) {
        if (counted(m.message) && !started_.empty()) {
            // An erase runs inside its window's paint: only the outermost message counts
            // its time, so none is counted twice.
            const double began = started_.back();
            started_.pop_back();
            const int kind = kindOf(m.hwnd);
            if (started_.empty()) {
                ms_[kind] += bench::nowMs() - began;
            }
            ++count_[(m.message == WM_PAINT ? 0 : kKinds) + kind];
        }
    }

    MainWindow& window_;
    std::vector<double> started_;
    double ms_[kKinds] = {};
    int count_[2 * kKinds] = {};
    testing_support::MessageHooks hooks_{{
        [this](const CWPSTRUCT& m) { onCall(m); },
        [this](const CWPRETSTRUCT& m) { onReturn(m); },
        nullptr,
    }};
};

bool labelPaintPending(HWND label) {
    return GetUpdateRect(label, nullptr, FALSE) != 0;
}

void typeInto(bench::Report& report, MainWindow& window, const std::string& row) {
    HWND edit = window.nameEdit.hwnd();
    HWND label = window.nameLabel.hwnd();
    int unpainted = 0;
    for (int i = 0; i < kKeystrokes; ++i) {
        if (i % kNameLength == 0) {
            window.nameEdit.setText("");
            bench::drain();
        }
        const WPARAM ch = static_cast<WPARAM>('A' + i % 26);
        const double start = bench::nowMs();
        SendMessageA(edit, WM_CHAR, ch, 1);
        const double sent = bench::nowMs();
        bench::drain();
        const double done = bench::nowMs();
        unpainted += labelPaintPending(label);
        report.sample(row, "ms", done - start);
        report.sample(row + ": WM_CHAR (copy, refresh beneath)", "ms", sent - start);
        report.sample(row + ": the queued paints", "ms", done - sent);
    }
    if (unpainted) {
        std::fprintf(stderr, "keystroke: nameLabel still had a paint pending %d times\n", unpainted);
    }
    if (window.nameLabel.text().size() !=
        static_cast<size_t>(kKeystrokes % kNameLength ? kKeystrokes % kNameLength : kNameLength)) {
        std::fprintf(stderr, "keystroke: nameLabel has \"%s\"\n", window.nameLabel.text().c_str());
    }
}

// The same keystrokes again with the paints timed; apart, since the hooks that time them
// slow every message down.
void breakDown(bench::Report& report, MainWindow& window, const std::string& row) {
    HWND edit = window.nameEdit.hwnd();
    PaintTimes paints(window);
    for (int i = 0; i < kKeystrokes / 5; ++i) {
        if (i % kNameLength == 0) {
            window.nameEdit.setText("");
            bench::drain();
        }
        paints.start();
        const double start = bench::nowMs();
        SendMessageA(edit, WM_CHAR, static_cast<WPARAM>('A' + i % 26), 1);
        paints.report(report, row + ", WM_CHAR (hooked)", bench::nowMs() - start);
        bench::drain();
    }
}

} // namespace

TARVOK_BENCH("keystroke") {
    bench::ShownCard card([](MainWindow& w) { return w.nameEdit.hwnd(); });
    if (!card.ok) {
        std::fprintf(stderr, "keystroke: no main window\n");
        return;
    }
    typeInto(report, *card.window, "keystroke in nameEdit until repainted");
    breakDown(report, *card.window, "keystroke in nameEdit");

    // The same over a portrait, which repaints beneath the label too.
    usePortrait(*card.window, picture_files::blocksJpeg(305, 400, 16));
    bench::drain();
    typeInto(report, *card.window, "keystroke over a 305x400 portrait");
    breakDown(report, *card.window, "keystroke over a portrait");

    // With the recovery writer on, as the tool runs: a photo portrait, so that each write
    // of the recovery file carries a few megabytes, at least once a second while typing.
    usePortrait(*card.window, picture_files::photoJpeg(4000, 3000));
    const std::string folder = bench::scratchPath("tvk-recovery-bench");
    CreateDirectoryA(folder.c_str(), nullptr);
    card.window->keepRecovery(std::wstring(folder.begin(), folder.end()));
    bench::drain();
    typeInto(report, *card.window, "keystroke over a photo, recovery writer on");
}
