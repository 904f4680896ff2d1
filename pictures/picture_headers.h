// Header checks for the pictures the platform decodes (BMP, ICO, CUR, GIF): what they
// claim is checked against the file's length and the size limit before any platform
// decoder sees the bytes.
#pragma once

#include "pictures/picture_format.h"

#include <optional>
#include <vector>

// A Windows bitmap file whose headers are whole and whose pixel rows fit in the file.
std::optional<PictureSize> checkBmpHeader(ByteSpan bytes, const PictureLimits& limits = {});

// One image of an icon or cursor file, inside the file, with its real size.
struct IconImage {
    size_t offset = 0, length = 0;
    int width = 0, height = 0;
    int bitCount = 0;
    bool png = false;
};
// The largest sound image of an ICO or CUR file (the two share their directory).
std::optional<IconImage> chooseIconImage(ByteSpan bytes, const PictureLimits& limits = {});

// A GIF's logical screen and its frames, as far as they are there: a frame cut short
// inside its data counts, and is the last.
struct GifLayout {
    int width = 0, height = 0;
    std::vector<int> frameDelaysMs; // one per frame
    // Where the length byte of the data sub-block the file ends inside lies (0: none).
    size_t cutSubBlockAt = 0;
    // Every frame has all its data and a colour table: only such a file is given to the
    // platform's decoder (GDI+ faults on a frame without a table).
    bool whole = true;
};
// The minimum delay a frame is shown for; browsers treat shorter ones the same way.
constexpr int kMinGifDelayMs = 20;
constexpr int kDefaultGifDelayMs = 100;
std::optional<GifLayout> checkGif(ByteSpan bytes, const PictureLimits& limits = {});

// Skips a run of GIF data sub-blocks from `at`: the position after their terminator, or
// 0 when they run past the end (and then `cut`, when given, is where the length byte of
// the sub-block cut short lies, if one is).
size_t skipGifSubBlocks(ByteSpan bytes, size_t at, size_t* cut = nullptr);
