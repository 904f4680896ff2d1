// Saving the card: the capture of the canvas, the safe write through a temporary file,
// and the processor time the 300 ms wait costs.
#include "app/main_window_win.h"
#include "winapi/file_io_win.h"
#include "app/handlers/save_card_win.h"
#include "tests/bench/bench.h"

#include <string>

namespace {

double threadCpuMs() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ms = [](FILETIME t) {
        // FILETIME counts 100-nanosecond units, so dividing the 64-bit count by 10,000 gives
        // milliseconds.
        return static_cast<double>(static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) /
               10000.0;
    };
    // Kernel and user time together give the processor time this thread has used, not the time
    // that has passed.
    return ms(kernel) + ms(user);
}

} // namespace

TARVOK_BENCH("saving the card") {
    MainWindow window;
    if (!window.build()) {
        return;
    }
    ShowWindow(window.hwnd(), SW_SHOWNORMAL);
    bench::drain();

    std::string bytes;
    bench::time(report, "capture of cardCanvas (336x487)", 50,
                [&] { bytes = captureWindowImage(window.cardCanvas.hwnd()); });

    const std::string path = bench::scratchPath("tvk-save-bench.jpg");
    // The file is removed first, so the first replacing run creates it and the later runs replace
    // it.
    DeleteFileA(path.c_str());
    bench::time(report, "writeWholeFile 490,950 bytes, replacing the card", 30,
                [&] { writeWholeFile(path, bytes); });
    bench::time(report, "writeWholeFile 490,950 bytes, a new file", 30, [&] {
        // The delete is inside the timed step, so its cost is part of each sample.
        DeleteFileA(path.c_str());
        writeWholeFile(path, bytes);
    });
    DeleteFileA(path.c_str());

    for (int i = 0; i < 5; ++i) {
        const double before = threadCpuMs();
        // Over each 300 ms pump, the thread's processor time is sampled, not the wall time.
        pumpEventsFor(300);
        report.sample("processor time of pumpEventsFor(300)", "ms", threadCpuMs() - before);
    }
    DestroyWindow(window.hwnd());
    bench::drain();
}
