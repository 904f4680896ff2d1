// Our GIF reader over giflib: the frames of a GIF composited one after another onto its
// logical screen as browsers show them (transparency, every disposal method, frames cut
// at the screen's edge, a default black-and-white table for frames without one, the rows
// of a frame cut short or damaged that decoded before the fault). The screen starts
// fully transparent.
#pragma once

#include "pictures/bgra_pixels.h"
#include "pictures/picture_format.h"

#include <memory>
#include <vector>

class GifFrames {
public:
    // The GIF in `bytes` (which must outlive this), when its screen is within the limits.
    static std::unique_ptr<GifFrames> open(ByteSpan bytes, const PictureLimits& limits = {});
    ~GifFrames();
    GifFrames(const GifFrames&) = delete;
    GifFrames& operator=(const GifFrames&) = delete;

    int width() const { return screen_.width; }
    int height() const { return screen_.height; }
    // Composites the next frame; false at the end of the file, when the frame is too large
    // or its descriptor is damaged, and when frame 0 decodes no row at all. A frame whose
    // data is cut short or damaged keeps the rows decoded before the fault and is the last.
    bool next();
    // Back to before frame 0.
    bool rewind();
    // Frames composited since open or rewind.
    int framesShown() const { return shown_; }
    const BgraPixels& screen() const { return screen_; }

private:
    GifFrames() = default;
    bool start();
    void close();
    int drawFrame(bool* whole);
    void disposePrevious();

    struct Reader {
        ByteSpan bytes;
        size_t at = 0;
        size_t cutSubBlockAt = 0; // see GifLayout
    };
    Reader reader_;
    PictureLimits limits_;
    void* gif_ = nullptr; // GifFileType
    BgraPixels screen_;
    int shown_ = 0;
    // What the last frame asks to be done with its rectangle before the next is drawn.
    int disposal_ = 0;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0; // the last frame, cut to the screen
    std::vector<unsigned char> saved_;                // its rectangle before it, for "restore to previous"
    // The graphic control extension that applies to the next frame.
    int nextDisposal_ = 0, nextTransparent_ = -1;
};

// Frame 0 of a GIF; false when it has none that decodes.
bool decodeGifFirstFrame(ByteSpan bytes, BgraPixels* out, const PictureLimits& limits = {});
