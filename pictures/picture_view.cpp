/*
 * Pan-and-zoom arithmetic for a picture in a box, built around PictureView's scale and top-left
 * offset. coverView, zoomView and panView each end in clampView, which holds the scale between
 * cover and kMostZoom times cover and keeps the picture's edges outside the box. viewRegion turns
 * a view into fractions of the picture and regionView turns such a region back into a view.
 * regionBlit maps a region onto whole source pixels for a stretch blit. A stretched view is left
 * as it is by clampView, and zoom or pan first replace it with the cover view.
 */
#include "pictures/picture_view.h"

#include <algorithm>
#include <cmath>

namespace {

bool empty(PictureSize s) {
    return s.width <= 0 || s.height <= 0;
}

// One axis of the blit: the whole source pixels [first, last) that [from, to) touches,
// and where their edges land when [from, to) fills `length` box pixels.
void blitAxis(double from, double to, int size, int length, int* source, int* sourceLength, int* at,
              int* atLength) {
    // Example: from 0.25, to 0.75, size 10, length 100 gives a 2.5, b 7.5, first 2, last 8, 20 box
    // pixels a source pixel, start −10, end 110. Six source pixels land over 120 box pixels,
    // reaching half a pixel past each edge.
    const double a = std::clamp(from, 0.0, 1.0) * size, b = std::clamp(to, 0.0, 1.0) * size;
    const int first = std::clamp(static_cast<int>(std::floor(a)), 0, size - 1);
    // last is at least first + 1, so an empty region still takes one source pixel; perPixel is
    // then 0 and the drawn length falls back to 1.
    const int last = std::clamp(static_cast<int>(std::ceil(b)), first + 1, size);
    const double perPixel = b > a ? length / (b - a) : 0;
    const int start = static_cast<int>(std::lround((first - a) * perPixel));
    const int end = static_cast<int>(std::lround((last - a) * perPixel));
    *source = first;
    *sourceLength = last - first;
    *at = start;
    *atLength = std::max(end - start, 1);
}

} // namespace

double coverScale(PictureSize picture, PictureSize box) {
    if (empty(picture) || empty(box)) {
        return 0;
    }
    // The larger ratio lets both sides reach the box: 400×300 in 200×200 gives max(0.5, 0.667),
    // drawn about 267×200.
    return std::max(static_cast<double>(box.width) / picture.width,
                    static_cast<double>(box.height) / picture.height);
}

PictureSize zoomedDecode(const PictureView& view, PictureSize picture) {
    if (view.stretched || empty(picture) || !(view.scale > 0)) {
        return {0, 0};
    }
    // A scale of 0.25 asks for half the picture's size; any scale of 0.5 or more asks for the full
    // size.
    const double share = std::min(2 * view.scale, 1.0);
    return {std::min(picture.width, static_cast<int>(std::ceil(picture.width * share))),
            std::min(picture.height, static_cast<int>(std::ceil(picture.height * share)))};
}

PictureView coverView(PictureSize picture, PictureSize box) {
    PictureView v;
    v.stretched = false;
    v.scale = coverScale(picture, box);
    v.left = (box.width - picture.width * v.scale) / 2;
    v.top = (box.height - picture.height * v.scale) / 2;
    return clampView(v, picture, box);
}

PictureView clampView(PictureView v, PictureSize picture, PictureSize box) {
    if (v.stretched || empty(picture) || empty(box)) {
        return v;
    }
    const double cover = coverScale(picture, box);
    if (!(v.scale >= cover)) { // NaN too
        v.scale = cover;
    }
    v.scale = std::min(v.scale, cover * kMostZoom);
    const double w = picture.width * v.scale, h = picture.height * v.scale;
    // The lower bound is box.width − w, where the right edge meets the box's right. min with 0
    // keeps the range valid when w falls short of the box, and a non-finite offset starts from 0.
    v.left = std::clamp(std::isfinite(v.left) ? v.left : 0.0, std::min(box.width - w, 0.0), 0.0);
    v.top = std::clamp(std::isfinite(v.top) ? v.top : 0.0, std::min(box.height - h, 0.0), 0.0);
    return v;
}

PictureView zoomView(PictureView v, PictureSize picture, PictureSize box, double factor, double x, double y) {
    if (empty(picture) || empty(box) || !(factor > 0)) {
        return v;
    }
    if (v.stretched) {
        v = coverView(picture, box);
    }
    const double cover = coverScale(picture, box);
    const double scale = std::clamp(v.scale * factor, cover, cover * kMostZoom);
    // applied is the ratio left after the clamp, so the point under (x, y) stays put. Example:
    // left 0, x 100 and applied 2 give left −100.
    const double applied = scale / v.scale;
    v.left = x - (x - v.left) * applied;
    v.top = y - (y - v.top) * applied;
    v.scale = scale;
    return clampView(v, picture, box);
}

PictureView panView(PictureView v, PictureSize picture, PictureSize box, double dx, double dy) {
    if (empty(picture) || empty(box)) {
        return v;
    }
    if (v.stretched) {
        v = coverView(picture, box);
    }
    v.left += dx;
    v.top += dy;
    return clampView(v, picture, box);
}

PictureRegion viewRegion(const PictureView& v, PictureSize picture, PictureSize box) {
    if (v.stretched || empty(picture) || empty(box) || !(v.scale > 0)) {
        return {};
    }
    const double w = picture.width * v.scale, h = picture.height * v.scale;
    PictureRegion r;
    // Example: w 800, left −200 and a box 400 wide give left 0.25 and right 0.75.
    r.left = std::clamp(-v.left / w, 0.0, 1.0);
    r.top = std::clamp(-v.top / h, 0.0, 1.0);
    r.right = std::clamp((box.width - v.left) / w, 0.0, 1.0);
    r.bottom = std::clamp((box.height - v.top) / h, 0.0, 1.0);
    return r;
}

PictureView regionView(const PictureRegion& region, PictureSize picture, PictureSize box) {
    // !(right > left) refuses an empty region and NaN alike; a whole region returns the default,
    // stretched view.
    if (region.whole() || empty(picture) || empty(box) || !(region.right > region.left)) {
        return {};
    }
    PictureView v;
    v.stretched = false;
    // Only the width fixes the scale; bottom is not read, and the height shown follows from that
    // scale.
    v.scale = box.width / ((region.right - region.left) * picture.width);
    v.left = -region.left * picture.width * v.scale;
    v.top = -region.top * picture.height * v.scale;
    return v;
}

RegionBlit regionBlit(const PictureRegion& region, PictureSize picture, PictureSize box) {
    RegionBlit b;
    if (empty(picture) || empty(box)) {
        return b;
    }
    blitAxis(region.left, region.right, picture.width, box.width, &b.sourceX, &b.sourceWidth, &b.x, &b.width);
    blitAxis(region.top, region.bottom, picture.height, box.height, &b.sourceY, &b.sourceHeight, &b.y,
             &b.height);
    return b;
}
