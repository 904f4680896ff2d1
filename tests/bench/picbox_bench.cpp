// Portrait pictures: how long a large photo takes to show in the portrait box, what
// that costs in memory, and the repaint a keystroke causes over it.
#include "controls/picbox_win.h"
#include "tests/support/use_portrait_win.h"
#include "tests/bench/bench.h"
#include "app/handlers/portrait_win.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/png_files.h"

#include <psapi.h>

namespace {

PROCESS_MEMORY_COUNTERS memoryCounters() {
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    return pmc;
}

double peakWorkingSetMb() {
    return static_cast<double>(memoryCounters().PeakWorkingSetSize) / 1048576.0;
}

double workingSetMb() {
    return static_cast<double>(memoryCounters().WorkingSetSize) / 1048576.0;
}

// A shown window holding one 305 × 400 box, as the portrait lies on the card.
struct Box {
    HWND parent = nullptr;
    PicBox box;
    explicit Box(int displayMode) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "PicBoxBenchHost";
        RegisterClassA(&wc);
        parent = CreateWindowExA(0, wc.lpszClassName, "picbox bench", WS_POPUP | WS_VISIBLE, 0, 0, 305, 400,
                                 nullptr, nullptr, wc.hInstance, nullptr);
        box.create({{parent, 0, 0, 305, 400}, 0, PicBox::kButtonFace, displayMode, true});
        bench::drain();
    }
    ~Box() {
        DestroyWindow(parent);
        bench::drain();
    }
    // Assigning the picture and the paint that shows it.
    void show(const std::string& bytes) {
        box.setPicture(sharedBytes(bytes));
        RedrawWindow(box.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        GdiFlush();
    }
};

} // namespace

TARVOK_BENCH("portrait pictures") {
    using namespace picture_files;
    const std::string photo = blocksJpeg(8000, 6000, 400);
    const std::string exact = jpegFile(blocks(610, 800, 32));
    const double peakBefore = peakWorkingSetMb();
    {
        Box portrait(1);
        bench::time(report, "8000x6000 JPEG shown stretched in 305x400", 5, [&] { portrait.show(photo); });
        report.derived("peak working set growth, 8000x6000 stretched", "MB", peakWorkingSetMb() - peakBefore);
        bench::time(report, "610x800 JPEG shown stretched in 305x400", 20, [&] { portrait.show(exact); });
        portrait.show(photo);
        bench::time(report, "repaint of the stretched photo (WM_PAINT)", 200, [&] {
            RedrawWindow(portrait.box.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            GdiFlush();
        });
    }
    {
        // A 200-megapixel phone photo, decoded at 1/8. The peak is a high-water mark, which
        // the 8000x6000 photo has already raised: measured above the working set at start.
        const std::string huge = blocksJpeg(16000, 12000, 1000);
        const double before = workingSetMb();
        Box portrait(1);
        bench::time(report, "16000x12000 JPEG shown stretched in 305x400", 3, [&] { portrait.show(huge); });
        report.derived("peak working set above the start, 16000x12000 stretched", "MB",
                       peakWorkingSetMb() - before);
    }
    const double peakStretched = peakWorkingSetMb();
    {
        Box natural(0);
        bench::time(report, "8000x6000 JPEG shown at natural size", 3, [&] { natural.show(photo); });
    }
    report.derived("peak working set growth, 8000x6000 natural size", "MB",
                   peakWorkingSetMb() - peakStretched);
}

TARVOK_BENCH("portrait sources") {
    using namespace picture_files;
    // A 12-megapixel phone photo held sideways, upright by its Exif orientation or not.
    const std::string photo = blocksJpeg(4000, 3000, 400);
    const std::string sideways = withExif(photo, exifTiff(6));
    const std::string png = pngFile(blocks(1000, 1300, 50));
    const std::string dib = dibOf(bmp24(blocks(1000, 1300, 50)));
    Box portrait(1);
    bench::time(report, "4000x3000 JPEG, no Exif turn, shown stretched", 5, [&] { portrait.show(photo); });
    bench::time(report, "4000x3000 JPEG, Exif orientation 6, shown stretched", 5,
                [&] { portrait.show(sideways); });
    bench::time(report, "1000x1300 PNG shown stretched", 10, [&] { portrait.show(png); });
    bench::time(report, "1000x1300 clipboard DIB to BMP and shown", 10,
                [&] { portrait.show(bmpFileOfDib(dib, GetSysColor(COLOR_BTNFACE))); });
}
