// A small benchmark registry: each file adds rows with TARVOK_BENCH; bench_main runs them
// all in one process and prints one table (and CSV) of median and p95 per row.
#pragma once

#include <windows.h>

#include "app/main_window_win.h"
#include "app/shell_win.h"
#include "app/handlers/handlers_win.h"
#include "truecolour/true_colour_panel_win.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// A file name in the temporary folder, for the files a case writes.
inline std::string scratchPath(const char* name) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + name;
}

// Milliseconds since an arbitrary start, at the best resolution the system has.
double nowMs();

// The process's memory: working set and private bytes only, as Wine 8 counts no GDI,
// USER or kernel handles.
struct Usage {
    double workingSetMb = 0, privateMb = 0;
};
Usage usageNow();

// Dispatches every pending message (paints included) until none is left.
void drain();

class Report {
public:
    // One measured value of a row; rows keep the order of their first sample.
    void sample(const std::string& row, const std::string& unit, double value);
    // A value derived from others (a ratio, a difference): shown as it is.
    void derived(const std::string& row, const std::string& unit, double value);
    // The median of the row's samples so far (0 when it has none).
    double median(const std::string& row) const;
    // The share (0 to 1) of the row's samples at or below the value returned; 1 gives the
    // largest. Empty when the row has no samples.
    std::optional<double> percentile(const std::string& row, double share) const;

    // A goal: the measured figure and the limit it must stay under (or at).
    struct Goal {
        std::string what;
        std::optional<double> figure;
        double limit;
        std::string unit;
        bool atLeast = false; // the figure must reach the limit rather than stay under it
    };
    // One table: each goal's figure, its limit and whether it holds.
    static void printGoals(const std::vector<Goal>& goals);

    void printTable() const;
    void printCsv() const;

private:
    struct Row {
        std::string name, unit;
        std::vector<double> values;
        bool derived = false;
    };
    Row& row(const std::string& name, const std::string& unit);
    std::vector<Row> rows_;
};

// Times fn over runs calls and records each duration under row, in milliseconds.
void time(Report& report, const std::string& row, int runs, const std::function<void()>& fn);

// The main window on screen with its default frame, as the tool shows it after start-up.
struct ShownCard {
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>();
    bool ok = false;
    // focus: the control that has the keyboard, as after a click on it (none: the window).
    explicit ShownCard(HWND (*focus)(MainWindow&) = nullptr) {
        framePanel = new TrueColourPanel();
        ok = window->build();
        if (ok) {
            showDefaultFrame(*window);
            ShowWindow(window->hwnd(), SW_SHOWNORMAL);
            if (focus) {
                SetFocus(focus(*window));
            }
            settle();
        }
    }
    ShownCard(const ShownCard&) = delete;
    ShownCard& operator=(const ShownCard&) = delete;
    ~ShownCard() {
        if (window->hwnd()) {
            DestroyWindow(window->hwnd());
        }
        drain();
        delete framePanel;
        framePanel = nullptr;
    }
    // Dispatches messages for a while, so that every queued paint is done.
    static void settle() {
        for (DWORD end = GetTickCount() + 300; static_cast<LONG>(GetTickCount() - end) < 0; Sleep(5)) {
            drain();
        }
    }
    HWND canvas() const { return window->cardCanvas.hwnd(); }
};

struct Case {
    const char* name;
    void (*run)(Report&);
};
std::vector<Case>& cases();

struct Registrar {
    Registrar(const char* name, void (*run)(Report&)) { cases().push_back({name, run}); }
};

} // namespace bench

#define TARVOK_BENCH_CAT2(a, b) a##b
#define TARVOK_BENCH_CAT(a, b) TARVOK_BENCH_CAT2(a, b)
// TARVOK_BENCH(name) { ... report.sample(...) ... } defines and registers one case.
#define TARVOK_BENCH(name)                                                                                   \
    static void TARVOK_BENCH_CAT(benchCase_, __LINE__)(bench::Report & report);                              \
    static const bench::Registrar TARVOK_BENCH_CAT(benchRegistrar_,                                          \
                                                   __LINE__)(name, &TARVOK_BENCH_CAT(benchCase_, __LINE__)); \
    static void TARVOK_BENCH_CAT(benchCase_, __LINE__)([[maybe_unused]] bench::Report & report)
