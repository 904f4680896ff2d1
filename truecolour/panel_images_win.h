// The images the picture panels own: decoded from bytes for them, kept while a panel
// shows them or they were shown lately, and pre-scaled to the panels' sizes.
#pragma once

#include "winapi/gdi_owner_win.h"
#include "winapi/gdiplus_win.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// An image pre-scaled to a panel: premultiplied 32-bit pixels of the panel's size.
struct ScaledImage {
    int width = 0;
    int height = 0;
    int backType = 0;
    gdi::Bitmap pixels;             // top-down 32-bpp DIB section
    const uint32_t* bits = nullptr; // its pixels, width to a row
};

namespace panelImages {

// The image for these bytes, owned by the panels: one decoded lately from equal bytes
// when there is one (decoding a frame costs far more than comparing its bytes).
GpImage* decodeForPanels(std::string_view bytes);
// Decodes the bytes on a thread of its own, then runs prepare there on the image and its
// list of pre-scaled copies, so that the work overlaps whatever the caller does next.
// The next decodeForPanels, decodeAhead or finishAhead takes the result, waiting for it
// if need be. Nothing is started when equal bytes were decoded lately. The bytes must
// outlive the work.
using PrepareCopies = std::function<void(GpImage*, std::vector<ScaledImage>&)>;
void decodeAhead(std::string_view bytes, PrepareCopies prepare);
// True while a decodeAhead is still at work.
bool decodingAhead();
// Waits for a decodeAhead still at work and takes its image: at exit, before anything it
// reads goes.
void finishAhead();
// True for a live image the panels own.
bool isOwned(GpImage* image);
// A panel shows the image. Images of callers are not counted.
void hold(GpImage* image);
// A panel no longer shows it: an image the panels own goes with its last hold.
void letGo(GpImage* image);
// The pre-scaled copies of an image the panels own; null for any other image, which may
// change under the panel with nothing to tell it.
std::vector<ScaledImage>* scaledCopies(GpImage* image);

} // namespace panelImages
