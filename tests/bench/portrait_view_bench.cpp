// Pan and zoom on the card: one wheel notch and one step of a drag, each until the card
// shows it (the portrait stretched anew, the frame recomposed, the labels over it), and
// the memory over many zoom steps.
#include "app/handlers/portrait_view_win.h"
#include "pictures/picture_view.h"
#include "tests/support/use_portrait_win.h"
#include "tests/bench/bench.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/sample_cards_win.h"

#include <cstdio>

namespace {

constexpr int kSteps = 1000;

// In for twenty notches (8x is 22), then out again: every step changes the view.
double notchAt(int i) {
    return (i / 20) % 2 == 0 ? kZoomStep : 1 / kZoomStep;
}

} // namespace

TARVOK_BENCH("portrait view") {
    bench::ShownCard card;
    if (!card.ok) {
        std::fprintf(stderr, "portrait view: no main window\n");
        return;
    }
    MainWindow& w = *card.window;
    const sample_cards::Card& sample = sample_cards::lamplighter();
    w.titleEdit.setText(sample.title);
    w.nameEdit.setText(sample.name);
    w.skill1NoteEdit.setText(sample.skill1Note);
    usePortrait(w, picture_files::blocksJpeg(1600, 1200, 16));
    bench::ShownCard::settle();

    RECT box{};
    GetWindowRect(w.portraitBox.hwnd(), &box);
    const POINT at{box.left + 120, box.top + 150};
    for (int i = 0; i < 200; ++i) {
        const double start = bench::nowMs();
        zoomPortraitAt(w, notchAt(i), at);
        bench::drain();
        report.sample("repaint after one wheel notch (1600x1200 JPEG)", "ms", bench::nowMs() - start);
    }
    zoomPortraitAt(w, 4, at);
    bench::drain();
    for (int i = 0; i < 200; ++i) {
        const int d = (i / 10) % 2 == 0 ? 3 : -3;
        const double start = bench::nowMs();
        panPortrait(w, d, d);
        bench::drain();
        report.sample("repaint after one drag step of 3 pixels", "ms", bench::nowMs() - start);
    }

    // Of that, the portrait box's own part: the part shown stretched anew and drawn.
    {
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP target = CreateCompatibleBitmap(screen, 305, 400);
        HGDIOBJ old = SelectObject(memory, target);
        const PictureSize natural = w.portraitBox.naturalSize(), box{305, 400};
        PictureView v = w.document.card().portrait.view;
        for (int i = 0; i < 200; ++i) {
            const int d = (i / 10) % 2 == 0 ? 3 : -3;
            v.left += d;
            v = clampView(v, natural, box);
            const double start = bench::nowMs();
            w.portraitBox.setRegion(viewRegion(v, natural, box));
            w.portraitBox.paint(memory);
            GdiFlush();
            report.sample("of which the portrait box's paint", "ms", bench::nowMs() - start);
        }
        SelectObject(memory, old);
        DeleteObject(target);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }

    restorePortrait(w);
    bench::drain();
    const bench::Usage before = bench::usageNow();
    for (int i = 0; i < kSteps; ++i) {
        zoomPortraitAt(w, notchAt(i), at);
        bench::drain();
    }
    const bench::Usage after = bench::usageNow();
    report.derived("working set change over 1000 zoom steps", "MB", after.workingSetMb - before.workingSetMb);
    report.derived("private bytes change over 1000 zoom steps", "MB", after.privateMb - before.privateMb);
}
