// Card files: saving one (the print render, the portrait set apart, the PNG with its
// chunks, written atomically) and opening one until the card is shown, with a phone-sized
// photo as the portrait.
#include "app/handlers/card_files_win.h"
#include "card/file/card_file.h"
#include "pictures/picture_decoding_win.h"
#include "winapi/file_io_win.h"
#include "tests/bench/bench.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/sample_cards_win.h"
#include "tests/support/use_portrait_win.h"
#include "winapi/code_page_win.h"

#include <cstdio>

TARVOK_BENCH("card files") {
    const std::wstring path = wideFromGbk(bench::scratchPath("tvk-card-file-bench.png"));
    const std::string photo = picture_files::photoJpeg(4000, 3000);
    {
        bench::ShownCard card;
        if (!card.ok) {
            std::fprintf(stderr, "card files: no main window\n");
            return;
        }
        MainWindow& w = *card.window;
        sample_cards::typeInto(w, sample_cards::lamplighter());
        usePortrait(w, photo, "photo.jpg");
        bench::drain();
        report.derived("the photo's JPEG", "MB", photo.size() / 1e6);
        w.cardFile = path;
        bench::time(report, "save a card file, 4000x3000 photo (first: the photo set apart)", 1,
                    [&] { saveCard(w); });
        bench::time(report, "save a card file, 4000x3000 photo", 8, [&] { saveCard(w); });
    }
    bench::ShownCard card;
    if (!card.ok) {
        return;
    }
    for (int i = 0; i < 8; ++i) {
        // Each open into a card showing the default, as after a start.
        card.window->document.replace(defaultCard());
        bench::drain();
        const double start = bench::nowMs();
        openCardFile(*card.window, path);
        bench::drain();
        report.sample("open a card file until shown", "ms", bench::nowMs() - start);
    }
    // Of that: reading the file, taking the card out of it, and showing the card.
    std::string bytes;
    bench::time(report, "of which: reading the file", 8, [&] { bytes = readWholeFile(path); });
    OpenedCard opened;
    bench::time(report, "of which: the card out of the file (the PNG read whole)", 8,
                [&] { opened = readCardFile(bytes, programCodec()); });
    for (int i = 0; i < 8; ++i) {
        card.window->document.replace(defaultCard());
        bench::drain();
        const double start = bench::nowMs();
        card.window->document.replace(opened.source.card);
        const double replaced = bench::nowMs();
        bench::drain();
        report.sample("of which: showing the card", "ms", bench::nowMs() - start);
        report.sample("of which: the card put in place, before the queued paints", "ms", replaced - start);
    }
    bench::time(report, "of which: the portrait decoded for its box", 8, [&] {
        DecodeRequest request;
        request.displayMode = 1;
        request.client = {305, 400};
        decodePicture(*opened.source.card.portrait.bytes, request);
    });
    DeleteFileW(path.c_str());
}
