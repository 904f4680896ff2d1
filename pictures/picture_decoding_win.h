// Turns a picture file held in memory into a bitmap a picture box can draw: our own
// decoders for JPEG, PCX, BMP, GIF and the DIB images of ICO and CUR; GDI+ for the PNG
// images inside icons. Every file is
// checked by its header first (app/picture_headers.h).
#pragma once

#include <windows.h>
#include <objidl.h>

#include "pictures/bgra_pixels.h"
#include "pictures/decoders/gif_decoder.h"
#include "pictures/picture_format.h"
#include "winapi/gdi_owner_win.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A decoded picture: a 24-bit top-down DIB section.
struct DecodedPicture {
    gdi::Bitmap bitmap;
    PictureSize natural; // the picture's own size
    PictureSize decoded; // the bitmap's size; smaller than natural only for scaled JPEGs
    explicit operator bool() const { return static_cast<bool>(bitmap); }
};

// Where the picture will be shown, so that a large JPEG the box shrinks anyway can be
// decoded smaller (app/picture_placement.h), and the colour that shows through
// transparent pixels.
struct DecodeRequest {
    int displayMode = 0;
    PictureSize client;
    COLORREF background = RGB(255, 255, 255);
    // A zoomed view's need: a large JPEG is decoded at least this large (each side up to
    // the picture's own).
    PictureSize atLeast;
    // When set, gives `client` from the picture's own size, once its header is read.
    std::function<PictureSize(PictureSize natural)> clientFor;
};

class GifAnimation;

// Lays a decoded picture with alpha over `background` into a 24-bit DIB of its size, or
// into `target`, a 24-bit DIB section of the same size.
gdi::Bitmap dibOver(const BgraPixels& pixels, COLORREF background);
bool layOver(const BgraPixels& pixels, HBITMAP target, COLORREF background);

// Decodes `bytes` by their first six bytes; an empty result for none, a refused header
// or a failed decode. An animated GIF also gives its animation (frame 0 in the bitmap).
DecodedPicture decodePicture(const std::string& bytes, const DecodeRequest& request,
                             std::unique_ptr<GifAnimation>* animation = nullptr);

// The platform's decoders for BMP and GIF (GDI+) and ICO and CUR (user32), which the
// tool used before it had its own; kept to measure against. Other kinds as decodePicture.
DecodedPicture decodePictureWithPlatform(const std::string& bytes, const DecodeRequest& request);

// The frames of an animated GIF, drawn one at a time into its picture's bitmap.
class GifAnimation {
public:
    ~GifAnimation();
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    // The GIF's frames, at most as many as `delaysMs` lists.
    static std::unique_ptr<GifAnimation> open(const std::string& bytes, std::vector<int> delaysMs);

    int frameCount() const { return static_cast<int>(delaysMs_.size()); }
    int delayMs(int frame) const { return delaysMs_[static_cast<size_t>(frame)]; }
    // Draws frame `index` over the background into `target` (the picture's bitmap).
    bool drawFrame(int index, HBITMAP target, COLORREF background);

private:
    GifAnimation() = default;
    std::string bytes_;
    std::unique_ptr<GifFrames> frames_;
    std::vector<int> delaysMs_;
};
