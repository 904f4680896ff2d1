// Frame selection: the six built-in frame images and applyFrame.
#include "editor/frames_win.h"
#include "app/main_window_win.h"
#include "app/shell_win.h"
#include "editor/card_image/card_model.h"
#include "editor/handlers_win.h"
#include "editor/trans_label_win.h"
#include "truecolour/panel_images_win.h"
#include "truecolour/true_colour_panel_win.h"

// The PNG files as assets/frames.S embeds them.
extern "C" const char frameLord3[], frameLord3_end[], frameLord4[], frameLord4_end[];
extern "C" const char frameMinister3[], frameMinister3_end[], frameMinister4[], frameMinister4_end[];
extern "C" const char frameCommoner3[], frameCommoner3_end[], frameCommoner4[], frameCommoner4_end[];

namespace {

constexpr int kCamps = 3;
constexpr int kHealths = 2;
constexpr int kStretch = 1;

FrameImage bytesBetween(const char* begin, const char* end) {
    return FrameImage(begin, static_cast<size_t>(end - begin));
}

void showFrame(FrameImage frame) {
    if (!framePanel) {
        return;
    }
    framePanel->setBackImageFromBytes(frame);
    framePanel->setBackType(kStretch);
}

} // namespace

const FrameImageTable& frameImageTable() {
    static const FrameImageTable table = {{
        {bytesBetween(frameLord3, frameLord3_end), bytesBetween(frameLord4, frameLord4_end)},
        {bytesBetween(frameMinister3, frameMinister3_end), bytesBetween(frameMinister4, frameMinister4_end)},
        {bytesBetween(frameCommoner3, frameCommoner3_end), bytesBetween(frameCommoner4, frameCommoner4_end)},
    }};
    return table;
}

std::optional<FrameImage> frameImage(int camp, int health) {
    if (camp < 0 || camp >= kCamps || health < 0 || health >= kHealths) {
        return std::nullopt;
    }
    return frameImageTable()[static_cast<size_t>(camp)][static_cast<size_t>(health)];
}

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
