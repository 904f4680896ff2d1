// Frame selection: applyFrame and the frames prepared ahead.
#include "card/render/frame_images_win.h"
#include "app/main_window_win.h"
#include "app/shell_win.h"
#include "card/model/card_model.h"
#include "app/handlers/handlers_win.h"
#include "winapi/display_win.h"
#include "winapi/repaint_win.h"
#include "truecolour/panel_images_win.h"
#include "truecolour/true_colour_panel_win.h"

namespace {

constexpr int kStretch = 1;
unsigned appliedFrames = 0;

} // namespace

void prepareDefaultFrameAhead() {
    // For the card at the system's DPI, the size the window is most likely laid out at.
    const CardSize size = CardScale::atDpi(systemDpi()).size();
    prepareBackImageAhead(*frameImage(0, 0), size.width, size.height, kStretch);
}

void showDefaultFrame(MainWindow& window) {
    if (!framePanel) {
        return;
    }
    framePanel->attachToWindow(window.cardCanvas.hwnd());
    window.views.showFrame(); // the card starts as Lord, Three
}

unsigned applyFrameRuns() {
    return appliedFrames;
}

void applyFrame(MainWindow& window) {
    ++appliedFrames;
    const int camp = window.campCombo.selectionIndex(), health = window.healthCombo.selectionIndex();
    if (!frameImage(camp, health)) {
        return; // no frame for the pair: the one shown stays
    }
    if (!window.document.setFrame(camp, health)) {
        window.views.showFrame(); // a choice of the same frame shows it again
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
