// Print-quality export: rendering the card at print size and twice it, encoding it, and
// memory over 100 exports and 100 copies, against the save button's capture of the screen.
#include "card/encode/card_image_files_win.h"
#include "app/main_window_win.h"
#include "app/shell_win.h"
#include "card/encode/card_encoders.h"
#include "app/handlers/card_menu_win.h"
#include "card/render/card_renderer_win.h"
#include "card/render/resample.h"
#include "winapi/file_io_win.h"
#include "app/handlers/handlers_win.h"
#include "app/handlers/save_card_win.h"
#include "tests/support/use_portrait_win.h"
#include "card/encode/png_file.h"
#include "tests/bench/bench.h"
#include "tests/bench/gdiplus_png_win.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/sample_cards_win.h"
#include "truecolour/true_colour_panel_win.h"

#include <cstdio>
#include <functional>

namespace {

// The first step runs before the baseline reading, so one-time costs fall before it. With times
// 100, the 99 steps that follow give the growth.
void growth(bench::Report& report, const std::string& what, int times, const std::function<void()>& step) {
    step();
    const bench::Usage first = bench::usageNow();
    for (int i = 1; i < times; ++i) {
        step();
    }
    const bench::Usage last = bench::usageNow();
    report.derived("working set after the first of " + what, "MB", first.workingSetMb);
    report.derived("working set growth, " + what + " vs first", "MB", last.workingSetMb - first.workingSetMb);
    report.derived("private bytes growth, " + what + " vs first", "MB", last.privateMb - first.privateMb);
}

} // namespace

TARVOK_BENCH("print export") {
    bench::ShownCard card;
    if (!card.ok) {
        std::fprintf(stderr, "print export: no main window\n");
        return;
    }
    MainWindow& window = *card.window;
    sample_cards::typeInto(window, sample_cards::ironsmith());
    usePortrait(window, picture_files::blocksJpeg(1600, 2100, 16));
    bench::ShownCard::settle();
    const Card& model = window.document.card();

    // The capture's median is the divisor of the two render ratios below.
    bench::time(report, "save button: capture of cardCanvas (336x487)", 20,
                [&] { captureWindowImage(window.cardCanvas.hwnd()); });
    CardPixels print, twice;
    bench::time(report, "render 336x487 (screen size)", 10, [&] { renderCard(model, kScreenCard); });
    bench::time(report, "render 741x1039 (print)", 10, [&] { print = renderCard(model, kPrintCard); });
    bench::time(report, "render 1482x2078 (print 2x)", 5, [&] { twice = renderCard(model, kPrint2xCard); });
    // The frame's ARGB words are viewed as 4-byte pixels with a stride of width * 4, so resampling
    // to the 2x size is timed on its own.
    const CardPixels& frame = *framePixels(0, 0);
    const PixelView frameView{reinterpret_cast<const unsigned char*>(frame.argb.data()), frame.width,
                              frame.height, static_cast<size_t>(frame.width) * 4, 4};
    bench::time(report, "of which: frame resampled to 1482x2078", 5,
                [&] { resampleTo(frameView, kPrint2xCard.width, kPrint2xCard.height); });
    const double capture = report.median("save button: capture of cardCanvas (336x487)");
    // The ratios are reported only for a positive capture median, which avoids dividing by zero.
    if (capture > 0) {
        report.derived("render print / capture", "x", report.median("render 741x1039 (print)") / capture);
        report.derived("render print 2x / capture", "x",
                       report.median("render 1482x2078 (print 2x)") / capture);
    }
    bench::time(report, "encode PNG 741x1039 (libpng)", 5, [&] { encodePngFile(print); });
    bench::time(report, "encode PNG 741x1039 (GDI+, as before)", 5, [&] { encodeWithGdiplus(print); });
    // A value above 1 means GDI+ was slower than libpng.
    report.derived("PNG encoding: GDI+ / libpng", "x",
                   report.median("encode PNG 741x1039 (GDI+, as before)") /
                       report.median("encode PNG 741x1039 (libpng)"));
    // Both encoders run once more, outside the timings. A size ratio below 1 means the libpng file
    // is smaller.
    report.derived("PNG file 741x1039: libpng / GDI+ bytes", "x",
                   static_cast<double>(encodePngFile(print).size()) / encodeWithGdiplus(print).size());
    bench::time(report, "encode JPEG q95 4:4:4 741x1039", 5, [&] { encodeCardJpeg(print); });
    bench::time(report, "encode BMP 741x1039", 5, [&] { encodeCardBmp(print); });
    bench::time(report, "encode PNG 1482x2078", 3, [&] { encodePngFile(twice); });
    bench::time(report, "encode JPEG q95 4:4:4 1482x2078", 3, [&] { encodeCardJpeg(twice); });

    const std::string path = bench::scratchPath("tvk-export-bench.png");
    // Every export overwrites the same scratch file, which is deleted after all 100.
    growth(report, "100 print PNG exports", 100,
           [&] { writeCardImage(path, renderCard(window.document.card(), kPrintCard), ExportFormat::Png); });
    DeleteFileA(path.c_str());
    // Copies are measured the same way: the first one comes before the baseline reading.
    growth(report, "100 copies", 100, [&] { copyCardImage(window); });
}
