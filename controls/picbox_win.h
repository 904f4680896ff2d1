// The picture box: shows a picture file held in memory (BMP, JPEG, ICO, CUR, GIF, PCX, PNG).
#pragma once

#include "controls/controls_win.h"
#include "pictures/picture_decoding_win.h"
#include "pictures/picture_drawing_win.h"
#include "pictures/picture_placement.h"
#include "pictures/picture_view.h"

#include <future>
#include <memory>
#include <utility>

// A picture box showing a picture file held in memory.
class PicBox : public SelfPaintedWindow {
public:
    struct Args {
        Place place;
        int border = 0;
        COLORREF backgroundColour = kButtonFace;
        int displayMode = 0;
        bool animate = true;
    };
    static constexpr COLORREF kButtonFace = 0xFF000000;

    bool create(const Args& args);

    // Holds the bytes (shared, not copied), decodes them by their first bytes and repaints.
    void setPicture(std::shared_ptr<const std::string> bytes);
    // As setPicture, but only bytes that decode replace the picture: otherwise the box
    // keeps what it holds and shows. True when they replaced it.
    bool replacePicture(std::shared_ptr<const std::string> bytes);
    const std::string& picture() const;
    // Starts decoding bytes as the box decodes a new picture, on a thread of its own; a
    // setPicture of these very bytes takes the result, waiting for it if need be, so that
    // other work meanwhile overlaps the decode.
    void decodeAhead(const std::shared_ptr<const std::string>& bytes);
    // Whether the box holds these very bytes (not a copy of them).
    bool holds(const std::shared_ptr<const std::string>& bytes) const { return picture_ == bytes; }
    bool hasBitmap() const;
    // The picture's own size and the size it was decoded at (smaller for a large JPEG
    // that the box shrinks anyway); 0 × 0 without a bitmap.
    PictureSize naturalSize() const { return decoded_.natural; }
    PictureSize decodedSize() const { return decoded_.decoded; }
    // The animation frame shown, and how many there are (1 for a still picture).
    int currentFrame() const { return frame_; }
    int frameCount() const { return animation_ ? animation_->frameCount() : (hasBitmap() ? 1 : 0); }
    int border() const { return border_; }
    COLORREF backgroundColour() const { return backgroundColour_; }
    // The colour the background shows in (the button face's own for kButtonFace).
    COLORREF backgroundRgb() const;
    int displayMode() const { return displayMode_; }
    bool animate() const { return animate_; }
    void setBorder(int border);
    void setDisplayMode(int mode);
    void setBackgroundColour(COLORREF colour);
    void setAnimate(bool animate);

    // The part of the picture shown when the user pans and zooms it (the whole picture,
    // stretched, by default); a new picture starts whole again. Showing a part more finely
    // than the decode resolves decodes the picture again, larger; the larger decode is
    // kept until the next picture.
    const PictureRegion& region() const { return region_; }
    void setRegion(const PictureRegion& region);
    // The least size the picture is decoded at for the parts shown so far (0 × 0: none).
    PictureSize decodedAtLeast() const { return atLeast_; }

    void paint(HDC dc) const override;

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // A decoded picture and, for an animated GIF, its frames.
    using Decode = std::pair<DecodedPicture, std::unique_ptr<GifAnimation>>;
    void decode();
    // A fresh decode takes the place of the one shown, its animation from the first frame.
    void show(DecodedPicture decoded, std::unique_ptr<GifAnimation> animation);
    DecodeRequest decodeRequest() const;
    Decode decodeGuarded(const std::string& bytes, const DecodeRequest& request) const;
    DecodedPicture decodeGuarded(const std::string& bytes, std::unique_ptr<GifAnimation>* animation) const;
    void redecodeIfScaled();
    void startAnimation();
    void stopAnimation();
    void showFrame(int frame);
    void invalidateWithWindowsAbove();

    int border_ = 0;
    COLORREF backgroundColour_ = kButtonFace;
    int displayMode_ = 0;
    bool animate_ = true;
    std::shared_ptr<const std::string> picture_;
    // A decode started ahead, and the bytes it is of.
    std::shared_ptr<const std::string> aheadBytes_;
    std::future<Decode> ahead_;
    // The decoded picture and, for an animated GIF, its frames.
    DecodedPicture decoded_;
    std::unique_ptr<GifAnimation> animation_;
    int frame_ = 0;
    PictureRegion region_;
    PictureSize atLeast_;
    mutable StretchedPicture stretched_;
};
