// The part of a picture a box shows when the user pans and zooms it: plain arithmetic
// shared by the box, the card's mouse handling and the card renderer.
#pragma once

#include "pictures/picture_format.h"

// The part of a picture shown, in fractions of its width and height (0 to 1).
struct PictureRegion {
    double left = 0, top = 0, right = 1, bottom = 1;
    bool whole() const { return left == 0 && top == 0 && right == 1 && bottom == 1; }
    bool operator==(const PictureRegion& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const PictureRegion& o) const { return !(*this == o); }
};

// A picture in a box: stretched to the box (the default), or scaled with its aspect kept
// and moved. Scale is box pixels per picture pixel; (left, top) is where the picture's
// top-left corner lies in the box, never inside it, so no empty space shows.
struct PictureView {
    bool stretched = true;
    double scale = 1;
    double left = 0, top = 0;
};

constexpr double kZoomStep = 1.1; // one notch of the wheel
constexpr double kMostZoom = 8.0; // times the cover scale

// The smallest scale that fills the box with the aspect kept (0 for an empty picture or box).
double coverScale(PictureSize picture, PictureSize box);
// How large the picture must be decoded for this view to stay sharp: twice the box's
// pixels per picture pixel, as the stretch gets, never past the picture's own size. 0 × 0
// for a stretched view, which the box's own decode serves.
PictureSize zoomedDecode(const PictureView& view, PictureSize picture);
// The picture at cover scale, centred.
PictureView coverView(PictureSize picture, PictureSize box);
// The view scaled and moved back so that no empty space shows; a stretched view stays.
PictureView clampView(PictureView view, PictureSize picture, PictureSize box);
// Zooms by factor about the box point (x, y), which keeps showing the same picture point
// unless the limits (cover to kMostZoom times cover) or the edges stop it. A stretched
// view starts from cover.
PictureView zoomView(PictureView view, PictureSize picture, PictureSize box, double factor, double x,
                     double y);
// Moves the picture by (dx, dy) box pixels, as far as its edges allow. A stretched view
// starts from cover.
PictureView panView(PictureView view, PictureSize picture, PictureSize box, double dx, double dy);
// The part of the picture the view shows; the whole picture for a stretched view.
PictureRegion viewRegion(const PictureView& view, PictureSize picture, PictureSize box);
// The view that shows a region of the picture in the box: stretched for the whole picture
// (a view of the whole picture with its aspect kept is the stretched one), else scaled by
// the region's width.
PictureView regionView(const PictureRegion& region, PictureSize picture, PictureSize box);

// How GDI's whole-pixel StretchBlt draws a region: the source pixels that the region
// touches, and where they land in a box of `box` size (past its edges where the region
// cuts a pixel). `picture` is the size of the bitmap drawn.
struct RegionBlit {
    int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    int x = 0, y = 0, width = 0, height = 0;
};
RegionBlit regionBlit(const PictureRegion& region, PictureSize picture, PictureSize box);
