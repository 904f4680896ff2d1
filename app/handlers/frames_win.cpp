// Frame selection: applyFrame and the frames prepared ahead.
#include "card/render/frame_images_win.h"
#include "app/main_window_win.h"
#include "app/shell_win.h"
#include "card/model/card_model.h"
#include "app/handlers/handlers_win.h"
#include "winapi/repaint_win.h"
#include "truecolour/panel_images_win.h"
#include "truecolour/true_colour_panel_win.h"

namespace {

constexpr int kStretch = 1;

void showFrame(FrameImage frame) {
    if (!framePanel) {
        return;
    }
    framePanel->setBackImageFromBytes(frame);
    framePanel->setBackType(kStretch);
}

} // namespace

void prepareDefaultFrameAhead() {
    prepareBackImageAhead(*frameImage(0, 0), kScreenCard.width, kScreenCard.height, kStretch);
}

void showDefaultFrame(MainWindow& window) {
    if (!framePanel) {
        return;
    }
    framePanel->attachToWindow(window.cardCanvas.hwnd());
    showFrame(*frameImage(0, 0));
}

namespace {
unsigned appliedFrames = 0;
} // namespace

unsigned applyFrameRuns() {
    return appliedFrames;
}

void applyFrame(MainWindow& window) {
    ++appliedFrames;
    if (auto frame = frameImage(window.campCombo.selectionIndex(), window.healthCombo.selectionIndex())) {
        showFrame(*frame);
        // The card at once, bottom first, as a label's refresh paints its strip: what the
        // panel invalidated is painted and validated here rather than window by window
        // from the queue, each a round trip to Wine's server.
        RECT card{};
        GetWindowRect(window.cardCanvas.hwnd(), &card);
        repaintScreenArea(window.cardCanvas.hwnd(), card);
    }
}

namespace {
int preparedFrames = 0;
} // namespace

bool prepareNextFrame(MainWindow& window) {
    if (preparedFrames >= kCamps * kHealths) {
        return false;
    }
    // One frame at a time, on a thread of its own so that typing meanwhile waits for
    // nothing; a tick that finds the last one still at work leaves it be.
    if (panelImages::decodingAhead()) {
        return true;
    }
    const int camp = preparedFrames / kHealths, health = preparedFrames % kHealths;
    ++preparedFrames;
    // The panels keep the image among those shown lately, so the switch finds it decoded;
    // the frame shown now stays held by its panel whatever this does to that list.
    RECT r{};
    GetWindowRect(window.cardCanvas.hwnd(), &r);
    prepareBackImageAhead(*frameImage(camp, health), r.right - r.left, r.bottom - r.top, kStretch);
    return preparedFrames < kCamps * kHealths;
}

bool allFramesPrepared() {
    return preparedFrames >= kCamps * kHealths && !panelImages::decodingAhead();
}
