// The six built-in frame images, keyed by camp and health.
#include "card/render/frame_images_win.h"

// The PNG files as assets/frames.S embeds them.
extern "C" const char frameLord3[], frameLord3_end[], frameLord4[], frameLord4_end[];
// Each begin and end pair brackets one embedded file, so end minus begin is its length in bytes.
extern "C" const char frameMinister3[], frameMinister3_end[], frameMinister4[], frameMinister4_end[];
extern "C" const char frameCommoner3[], frameCommoner3_end[], frameCommoner4[], frameCommoner4_end[];

namespace {

FrameImage bytesBetween(const char* begin, const char* end) {
    // The view points straight at the embedded bytes, and nothing is copied.
    return FrameImage(begin, static_cast<size_t>(end - begin));
}

} // namespace

const FrameImageTable& frameImageTable() {
    // A function-local static is built once, on the first call. Its rows follow the camp order and
    // its columns the health order.
    static const FrameImageTable table = {{
        {bytesBetween(frameLord3, frameLord3_end), bytesBetween(frameLord4, frameLord4_end)},
        {bytesBetween(frameMinister3, frameMinister3_end), bytesBetween(frameMinister4, frameMinister4_end)},
        {bytesBetween(frameCommoner3, frameCommoner3_end), bytesBetween(frameCommoner4, frameCommoner4_end)},
    }};
    return table;
}

std::optional<FrameImage> frameImage(int camp, int health) {
    // Out-of-range pairs return none instead of indexing past the table.
    if (camp < 0 || camp >= kCamps || health < 0 || health >= kHealths) {
        return std::nullopt;
    }
    return frameImageTable()[static_cast<size_t>(camp)][static_cast<size_t>(health)];
}
