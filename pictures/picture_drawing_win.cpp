// Drawing a decoded picture as a picture box shows it.
#include "pictures/picture_drawing_win.h"

namespace {
// A bitmap like dc's of `size`, with the blit's source pixels stretched onto it as the
// screen shows them (halftone on a deep display).
gdi::Bitmap stretchOnto(HDC dc, HDC source, PictureSize size, const RegionBlit& b) {
    const bool deep = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) > 16;
    gdi::Bitmap stretched(CreateCompatibleBitmap(dc, size.width, size.height));
    gdi::MemoryDc target(CreateCompatibleDC(dc));
    gdi::SelectGuard selected(target.get(), stretched.get());
    SetStretchBltMode(target.get(), deep ? HALFTONE : COLORONCOLOR);
    SetBrushOrgEx(target.get(), 0, 0, nullptr); // HALFTONE needs it set after the mode
    StretchBlt(target.get(), b.x, b.y, b.width, b.height, source, b.sourceX, b.sourceY, b.sourceWidth,
               b.sourceHeight, SRCCOPY);
    return stretched;
}

// The part `region` of the picture in `source` stretched over a box of `client` size.
gdi::Bitmap stretchRegion(HDC dc, HDC source, PictureSize from, PictureSize client,
                          const PictureRegion& region) {
    return stretchOnto(dc, source, client, regionBlit(region, from, client));
}
} // namespace

gdi::Bitmap stretchPicture(HDC dc, HDC source, PictureSize from, const PlacedRect& to) {
    return stretchOnto(dc, source, {to.width, to.height},
                       {0, 0, from.width, from.height, 0, 0, to.width, to.height});
}

void drawPicture(HDC dc, int x, int y, const DecodedPicture& picture, int displayMode, PictureSize client,
                 StretchedPicture* keep, const PictureRegion& region) {
    if (!picture) {
        return;
    }
    gdi::MemoryDc source(CreateCompatibleDC(dc));
    gdi::SelectGuard pictureSelected(source.get(), picture.bitmap.get());
    const bool part = !region.whole();
    const PlacedRect to = part ? PlacedRect{0, 0, client.width, client.height}
                               : placePicture(displayMode, picture.natural, client);
    const PictureSize from = picture.decoded;
    if (!part && to.width == from.width && to.height == from.height) {
        BitBlt(dc, x + to.x, y + to.y, to.width, to.height, source.get(), 0, 0, SRCCOPY);
        return;
    }
    StretchedPicture fresh;
    StretchedPicture& stretched = keep ? *keep : fresh;
    const bool deep = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) > 16;
    if (!stretched.bitmap || stretched.deep != deep || stretched.rect.width != to.width ||
        stretched.rect.height != to.height || stretched.region != region) {
        stretched.bitmap = part ? stretchRegion(dc, source.get(), from, client, region)
                                : stretchPicture(dc, source.get(), from, to);
        stretched.rect = to;
        stretched.region = region;
        stretched.deep = deep;
    }
    if (!stretched.bitmap) {
        return;
    }
    gdi::MemoryDc shown(CreateCompatibleDC(dc));
    gdi::SelectGuard selected(shown.get(), stretched.bitmap.get());
    BitBlt(dc, x + to.x, y + to.y, to.width, to.height, shown.get(), 0, 0, SRCCOPY);
}
