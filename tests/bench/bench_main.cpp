// The benchmark entry: the tool's start-up as far as the benches need it, then every case.
#include "tests/bench/bench.h"
#include "truecolour/module_win.h"

#include <ole2.h>
#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace bench {

double nowMs() {
    // The counter frequency is read once, on the first call.
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / frequency;
}

Usage usageNow() {
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof pmc;
    // The cb of the extended struct asks for PrivateUsage too; if the call fails, the zeroed
    // struct gives 0 MB.
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc);
    return {static_cast<double>(pmc.WorkingSetSize) / 1048576.0,
            static_cast<double>(pmc.PrivateUsage) / 1048576.0};
}

void drain() {
    MSG msg;
    // Messages posted while dispatching are picked up by the same loop, so it ends only on an
    // empty queue.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::vector<Case>& cases() {
    // A function-local static exists before any Registrar in another file's static initialiser
    // pushes to it.
    static std::vector<Case> all;
    return all;
}

// Rows are found by name with a linear search; the unit of the first call stays and later units
// are ignored.
Report::Row& Report::row(const std::string& name, const std::string& unit) {
    for (Row& r : rows_) {
        if (r.name == name) {
            return r;
        }
    }
    rows_.push_back({name, unit, {}, false});
    return rows_.back();
}

void Report::sample(const std::string& name, const std::string& unit, double value) {
    row(name, unit).values.push_back(value);
}

void Report::derived(const std::string& name, const std::string& unit, double value) {
    Row& r = row(name, unit);
    // A derived row holds only its latest value.
    r.values = {value};
    r.derived = true;
}

namespace {

// The value below which the given share of the sorted values lies (nearest rank).
double percentileOf(std::vector<double> v, double share) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    // Nearest rank: 20 values with share 0.95 give rank 19, v[18]; share 0.5 gives v[9], the lower
    // middle; share 0 is clamped to the smallest and 1 gives the largest.
    size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

} // namespace

std::optional<double> Report::percentile(const std::string& name, double share) const {
    for (const Row& r : rows_) {
        // Rows with no values are passed over, so an empty row gives no figure.
        if (r.name == name && !r.values.empty()) {
            return bench::percentileOf(r.values, share);
        }
    }
    return std::nullopt;
}

void Report::printGoals(const std::vector<Goal>& goals) {
    std::printf("%-64s %10s %10s  %-5s %s\n", "goal", "measured", "limit", "unit", "holds");
    std::printf("%s\n", std::string(100, '-').c_str());
    for (const Goal& g : goals) {
        if (!g.figure) {
            std::printf("%-64s %10s %10.1f  %-5s %s\n", g.what.c_str(), "-", g.limit, g.unit.c_str(),
                        "not run");
        } else {
            // atLeast turns the check around, and its limit is printed with ">=".
            const bool holds = g.atLeast ? *g.figure >= g.limit : *g.figure <= g.limit;
            char limit[32];
            std::snprintf(limit, sizeof limit, "%s%.1f", g.atLeast ? ">=" : "", g.limit);
            std::printf("%-64s %10.3f %10s  %-5s %s\n", g.what.c_str(), *g.figure, limit, g.unit.c_str(),
                        holds ? "yes" : "NO");
        }
    }
}

// An unknown row gives 0, not an empty figure.
double Report::median(const std::string& name) const {
    for (const Row& r : rows_) {
        if (r.name == name) {
            return percentileOf(r.values, 0.5);
        }
    }
    return 0;
}

void Report::printTable() const {
    std::printf("%-64s %6s %10s %10s  %s\n", "benchmark", "runs", "median", "p95", "unit");
    std::printf("%s\n", std::string(100, '-').c_str());
    for (const Row& r : rows_) {
        // A derived row prints its one value as the median, with no run count or p95.
        if (r.derived) {
            std::printf("%-64s %6s %10.3f %10s  %s\n", r.name.c_str(), "-", r.values.front(), "-",
                        r.unit.c_str());
        } else {
            std::printf("%-64s %6zu %10.3f %10.3f  %s\n", r.name.c_str(), r.values.size(),
                        percentileOf(r.values, 0.5), percentileOf(r.values, 0.95), r.unit.c_str());
        }
    }
}

void Report::printCsv() const {
    std::printf("benchmark,runs,median,p95,unit\n");
    for (const Row& r : rows_) {
        if (r.derived) {
            std::printf("\"%s\",,%.4f,,%s\n", r.name.c_str(), r.values.front(), r.unit.c_str());
        } else {
            std::printf("\"%s\",%zu,%.4f,%.4f,%s\n", r.name.c_str(), r.values.size(),
                        percentileOf(r.values, 0.5), percentileOf(r.values, 0.95), r.unit.c_str());
        }
    }
}

void time(Report& report, const std::string& row, int runs, const std::function<void()>& fn) {
    for (int i = 0; i < runs; ++i) {
        // Each run is timed and sampled alone, so one slow run shows in the p95 without moving the
        // median much.
        double start = nowMs();
        fn();
        report.sample(row, "ms", nowMs() - start);
    }
}

} // namespace bench

namespace {

std::optional<double> difference(std::optional<double> a, std::optional<double> b) {
    // A goal whose rows were not run stays empty and prints as "not run".
    if (!a || !b) {
        return std::nullopt;
    }
    return *a - *b;
}

// The speed the tool is held to, measured in this one run.
void printGoals(const bench::Report& r) {
    // Goals read figures through percentile rather than median, so a filtered-out row gives an
    // empty figure instead of 0.
    const auto p95 = [&](const char* row) { return r.percentile(row, 0.95); };
    const auto median = [&](const char* row) { return r.percentile(row, 0.5); };
    bench::Report::printGoals({
        {"keystroke until repainted, p95", p95("keystroke in nameEdit until repainted"), 8, "ms"},
        {"keystroke over a portrait until repainted, p95", p95("keystroke over a 305x400 portrait"), 8, "ms"},
        {"keystroke with the recovery writer on, p95", p95("keystroke over a photo, recovery writer on"), 8,
         "ms"},
        {"save a card file (4000x3000 photo portrait), median", median("save a card file, 4000x3000 photo"),
         150, "ms"},
        {"open a card file until shown (4000x3000 photo), median", median("open a card file until shown"),
         120, "ms"},
        {"frame switch to a frame shown before, p95", p95("frame switch, shown before"), 5, "ms"},
        {"first switch to any frame, slowest", r.percentile("frame switch, first time", 1.0), 20, "ms"},
        {"start-up to shown, minus a blank window (medians)",
         difference(median("start-up to MainWindow shown"), median("start-up to a blank window shown")), 150,
         "ms"},
        {"start-up to idle, minus a blank window (medians)",
         difference(median("start-up to MainWindow idle (first paints done)"),
                    median("start-up to a blank window idle")),
         200, "ms"},
        {"repaint after one wheel notch, p95", p95("repaint after one wheel notch (1600x1200 JPEG)"), 16,
         "ms"},
        {"repaint during a drag, p95", p95("repaint after one drag step of 3 pixels"), 16, "ms"},
        {"working set growth over 1000 zoom steps", median("working set change over 1000 zoom steps"), 1,
         "MB"},
        {"card set: 2 workers against 1 (60 cards to PNG)", median("2 workers against 1"), 1.7, "x", true},
        {"card set: 60 cards with 1600x1200 photos to PNG, 2 workers", median("60 cards to PNG, 2 workers"),
         6000, "ms"},
        {"card set: the PDF of the 60 cards (with - without)",
         median("the PDF's share of the set (with - without)"), 4000, "ms"},
        {"PNG encoding of a 741x1039 card against GDI+'s", median("PNG encoding: GDI+ / libpng"), 3, "x", true},
        {"card set: peak working set, 1000 rows against 60 (PNG)",
         difference(median("peak working set growth, 1000 rows to PNG"),
                    median("peak working set growth, 60 rows to PNG")),
         50, "MB"},
        {"card set with the PDF: 1000 against 60 rows, beyond its JPEGs",
         difference(difference(median("peak working set growth, 1000 rows to PNG with the PDF"),
                               median("peak working set growth, 60 rows to PNG with the PDF")),
                    difference(median("the PDF's bytes (its JPEGs), 1000 rows"),
                               median("the PDF's bytes (its JPEGs), 60 rows"))),
         50, "MB"},
    });
}

} // namespace

// bench.exe [name-filter]: runs the cases whose name contains the filter (all without one);
// prints the table, then "--- csv ---" and the same rows as CSV.
int main(int argc, char** argv) {
    // OLE and the true-colour module are started before any case runs.
    OleInitialize(nullptr);
    startTrueColourModule();
    // An empty filter matches every name, as strstr finds an empty string in any other.
    const char* filter = argc > 1 ? argv[1] : "";
    bench::Report report;
    for (const bench::Case& c : bench::cases()) {
        // The filter is a case-sensitive substring match; progress goes to stderr, so stdout holds
        // only the tables.
        if (std::strstr(c.name, filter)) {
            std::fprintf(stderr, "running %s\n", c.name);
            c.run(report);
        }
    }
    // All cases run before anything is printed, so the goals see every row.
    report.printTable();
    std::printf("\n");
    printGoals(report);
    std::printf("--- csv ---\n");
    report.printCsv();
    std::fflush(stdout);
    return 0;
}
