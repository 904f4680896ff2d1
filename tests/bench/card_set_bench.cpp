// A set of cards from a table: 60 rows with 1600x1200 photo portraits made into PNG files
// by one worker and by two, the same set with its print sheets, and the peak working set
// of 60 and of 1,000 rows, with and without the PDF.
#include "batch/card_set_win.h"
#include "tests/bench/bench.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/sample_cards_win.h"
#include "winapi/code_page_win.h"
#include "winapi/file_io_win.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// The 60-row set is timed for speed and also measured for memory; the 1,000-row set is only
// measured for memory.
constexpr int kSmallSet = 60;
constexpr int kLargeSet = 1000;

// A cell is quoted only when it holds a comma, a quote, CR or LF, and each quote inside is
// doubled, so a"b becomes "a""b" while plain text comes back unchanged.
std::string csvCell(const std::string& v) {
    if (v.find_first_of(",\"\r\n") == std::string::npos) {
        return v;
    }
    std::string out = "\"";
    for (char c : v) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

// A GBK table of rows cards, each with its own name and the photo as its portrait.
std::string tableOf(int rows) {
    // The header's nine columns follow the order each row is written below: title, name, two pairs
    // of skill name and note, camp, health and picture.
    std::string t = "称号,名字,技能1名字,技能1注释,技能2名字,技能2注释,阵营,体力,图片\r\n";
    const char* camps[] = {"君", "臣", "民"};
    const char* healths[] = {"三血", "四血"};
    for (int i = 0; i < rows; ++i) {
        // Rows cycle through the sample cards. Each name gets i + 1 appended, so row 0 ends in
        // "1", and names stay distinct when a sample card repeats.
        const sample_cards::Card& c = sample_cards::all()[static_cast<size_t>(i) % sample_cards::all().size()];
        // Camp repeats every three rows and health every two. Every row names photo.jpg, which the
        // bench body writes beside the table.
        t += csvCell(c.title) + "," + csvCell(c.name + std::to_string(i + 1)) + "," + csvCell(c.skill1Name) +
             "," + csvCell(c.skill1Note) + "," + csvCell(c.skill2Name) + "," + csvCell(c.skill2Note) + "," +
             camps[i % 3] + "," + healths[i % 2] + ",photo.jpg\r\n";
    }
    return t;
}

// The largest working set seen while fn runs, against the one before it, in MB.
double peakGrowthMb(const std::function<void()>& fn) {
    // A sampler thread reads the working set every 5 ms while fn runs on the calling thread. Since
    // peak starts at the reading before, the growth is never negative.
    const double before = bench::usageNow().workingSetMb;
    std::atomic<bool> stop{false};
    double peak = before;
    std::thread sampler([&] {
        while (!stop) {
            peak = std::max(peak, bench::usageNow().workingSetMb);
            Sleep(5);
        }
    });
    fn();
    // Joining before peak is read again means only this thread touches it from here on. The last
    // reading still catches a peak reached at the very end of fn.
    stop = true;
    sampler.join();
    return std::max(peak, bench::usageNow().workingSetMb) - before;
}

// Only plain files directly inside are deleted and subfolders are skipped, so the folder itself is
// removed only if nothing else is left in it. A missing folder does nothing.
void removeFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                DeleteFileW((folder + L"\\" + found.cFileName).c_str());
            }
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

// ok is set only when the set finished and wrote one card per row. pdfMb stays 0 without a PDF or
// when its size cannot be read.
struct SetRun {
    bool ok = false;
    double ms = 0;
    double pdfMb = 0;
};

SetRun makeSet(const std::wstring& folder, int rows, int workers, bool pdf) {
    // The output folder is emptied before each run so earlier cards do not linger, and emptied
    // again at the end.
    const std::wstring out = folder + L"\\out";
    removeFolder(out);
    CreateDirectoryW(out.c_str(), nullptr);
    SetOptions options;
    // The name matches the tables the bench body writes, set60.csv or set1000.csv.
    options.table = folder + L"\\set" + std::to_wstring(rows) + L".csv";
    options.folder = out;
    options.workers = workers;
    if (pdf) {
        options.pdf = folder + L"\\sheets.pdf";
    }
    // The time covers prepare, which reads the table, as well as run.
    const double start = bench::nowMs();
    CardSet set;
    std::atomic<bool> cancel{false};
    SetRun run;
    // The && chain means a failed prepare skips the run. The run gets a null first argument and a
    // cancel flag that is never set.
    run.ok = set.prepare(options) && set.run(nullptr, cancel).outcome == SetResult::Outcome::Done &&
             set.result().cardsWritten == rows;
    run.ms = bench::nowMs() - start;
    if (pdf) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (GetFileAttributesExW(options.pdf.c_str(), GetFileExInfoStandard, &data)) {
            // The 64-bit size is built from its two halves, in MiB: a high half of 1 and a low
            // half of 0 give 4096.
            run.pdfMb = (static_cast<double>(data.nFileSizeHigh) * 4294967296.0 + data.nFileSizeLow) / 1048576.0;
        }
        DeleteFileW(options.pdf.c_str());
    }
    removeFolder(out);
    return run;
}

} // namespace

TARVOK_BENCH("card sets") {
    const std::wstring folder = wideFromGbk(bench::scratchPath("tvk-card-set-bench"));
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::string photo = picture_files::photoJpeg(1600, 1200);
    bool written = writeWholeFile(folder + L"\\photo.jpg", photo);
    for (int rows : {kSmallSet, kLargeSet}) {
        // The chain stops at the first failed write, and the bench then returns before any run.
        written = written && writeWholeFile(folder + L"\\set" + std::to_wstring(rows) + L".csv", tableOf(rows));
    }
    if (!written) {
        std::fprintf(stderr, "card sets: cannot write the table\n");
        return;
    }
    report.derived("workers on this machine (one per core)", "",
                   static_cast<double>(std::thread::hardware_concurrency()));

    // Speed: the same 60 cards to PNG, in turn with one worker and with two.
    int failed = 0;
    // Each of three rounds runs 1 worker, then 2, then 2 with the PDF, so the three kinds
    // alternate instead of running back to back.
    for (int i = 0; i < 3; ++i) {
        for (int workers : {1, 2}) {
            const SetRun run = makeSet(folder, kSmallSet, workers, false);
            failed += !run.ok;
            report.sample(workers == 1 ? "60 cards to PNG, 1 worker" : "60 cards to PNG, 2 workers", "ms",
                          run.ms);
        }
        const SetRun run = makeSet(folder, kSmallSet, 2, true);
        failed += !run.ok;
        report.sample("60 cards to PNG with the A4 PDF, 2 workers", "ms", run.ms);
    }
    // Each median is of three samples. Cards per second is 60 * 1000 / ms, so 1500 ms gives 40/s.
    const double one = report.median("60 cards to PNG, 1 worker");
    const double two = report.median("60 cards to PNG, 2 workers");
    report.derived("cards per second, 1 worker", "/s", kSmallSet * 1000.0 / one);
    report.derived("cards per second, 2 workers", "/s", kSmallSet * 1000.0 / two);
    // A value above 1 means two workers were faster than one.
    report.derived("2 workers against 1", "x", one / two);
    report.derived("the PDF's share of the set (with - without)", "ms",
                   report.median("60 cards to PNG with the A4 PDF, 2 workers") - two);

    // Memory: the peak while the set is made, against the process before it.
    for (bool pdf : {false, true}) {
        for (int rows : {kSmallSet, kLargeSet}) {
            SetRun run;
            // These runs pass 0 workers, unlike the speed runs. The growth spans all of makeSet,
            // folder clearing included.
            const double growth = peakGrowthMb([&] { run = makeSet(folder, rows, 0, pdf); });
            failed += !run.ok;
            const std::string what = std::to_string(rows) + " rows to PNG" + (pdf ? " with the PDF" : "");
            report.derived("peak working set growth, " + what, "MB", growth);
            if (pdf) {
                report.derived("the PDF's bytes (its JPEGs), " + std::to_string(rows) + " rows", "MB", run.pdfMb);
            }
        }
    }
    // This counts failures from both loops: nine speed runs and four memory runs.
    if (failed) {
        std::fprintf(stderr, "card sets: %d runs did not make every card\n", failed);
    }
    // The tables and photo go first, because the folder is removed only once it is empty.
    DeleteFileW((folder + L"\\photo.jpg").c_str());
    for (int rows : {kSmallSet, kLargeSet}) {
        DeleteFileW((folder + L"\\set" + std::to_wstring(rows) + L".csv").c_str());
    }
    RemoveDirectoryW(folder.c_str());
}
