// Drawing a decoded picture as a picture box shows it: placed by display mode, stretched
// as the screen stretches (halftone on a deep display), or a part of it over the box.
#pragma once

#include <windows.h>

#include "pictures/picture_decoding_win.h"
#include "pictures/picture_placement.h"
#include "pictures/picture_view.h"
#include "winapi/gdi_owner_win.h"

// The decoded picture stretched to `to`'s size as the screen shows it (halftone on a deep
// display), in a bitmap compatible with dc.
gdi::Bitmap stretchPicture(HDC dc, HDC source, PictureSize from, const PlacedRect& to);
// A picture as last stretched for the screen, kept by its box: the labels above the
// portrait repaint parts of it on every keystroke, and stretching a large picture each
// time costs far more than copying the result.
struct StretchedPicture {
    gdi::Bitmap bitmap;
    PlacedRect rect;
    PictureRegion region;
    bool deep = false;
    void reset() { bitmap.reset(); }
};
// Draws a decoded picture at (x, y) of dc as a box of `client` size in this display mode
// shows it; with `keep`, a stretch made for the same size and depth is reused. A region
// other than the whole picture fills the client area with that part of the picture.
void drawPicture(HDC dc, int x, int y, const DecodedPicture& picture, int displayMode, PictureSize client,
                 StretchedPicture* keep = nullptr, const PictureRegion& region = {});
