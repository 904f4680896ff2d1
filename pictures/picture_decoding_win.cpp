/*
 * Turns a file's bytes into a 24-bit top-down DIB section with its natural and decoded sizes,
 * choosing the decoder by the detected format. decodePicture uses the portable decoders for JPEG,
 * PCX, BMP, DIB icon images and GIF, and GDI+ for PNG and PNG icon images.
 * decodePictureWithPlatform uses GDI+ for BMP and whole GIFs and user32 for icons, and hands every
 * other format to decodePicture. Pixels with alpha are blended over the request's background by
 * layRowsOver. A GIF of more than one frame can also come back as a GifAnimation that keeps its
 * own copy of the file and redraws any frame on demand.
 */
#include "pictures/picture_decoding_win.h"

#include "pictures/decoders/bmp_decoder.h"
#include "pictures/decoders/icon_decoder.h"
#include "pictures/decoders/jpeg_decoder.h"
#include "pictures/decoders/pcx_decoder.h"
#include "pictures/picture_placement.h"
#include "pictures/picture_headers.h"
#include "pictures/pixel_rows.h"
#include "pictures/png_header.h"
#include "pictures/upright_jpeg.h"
#include "winapi/memory_stream_win.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstring>

using namespace Gdiplus::DllExports;
using Gdiplus::GpImage;

namespace {

// A 24-bit top-down DIB section of width × height; its pixels through `bits`.
gdi::Bitmap createDib(int width, int height, unsigned char** bits) {
    void* p = nullptr;
    gdi::Bitmap b = gdi::topDownDib(width, height, 24, &p);
    *bits = static_cast<unsigned char*>(p);
    return b;
}

} // namespace

namespace {

// Lays rows of 32-bit BGRA pixels with straight alpha over the background into `target`,
// a 24-bit DIB section of width × height.
bool layRowsOver(const unsigned char* rows, ptrdiff_t rowStride, int width, int height, HBITMAP target,
                 COLORREF background) {
    DIBSECTION dib{};
    // Only a 24-bit DIB section of exactly the given size is written, so the loop below stays
    // inside its bits.
    if (GetObjectA(target, sizeof dib, &dib) != sizeof dib || !dib.dsBm.bmBits || dib.dsBm.bmWidth != width ||
        dib.dsBm.bmHeight != height || dib.dsBm.bmBitsPixel != 24) {
        return false;
    }
    GdiFlush(); // GDI may still be drawing on the section (a GIF's previous frame)
    // The background in the rows' blue, green, red order.
    const unsigned bg[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
    const size_t stride = dibStride(width);
    for (int y = 0; y < height; ++y) {
        // rowStride is signed, so rows with a negative stride (bottom-up, as GDI+ may lock them)
        // are walked just as well.
        const unsigned char* in = rows + rowStride * y;
        unsigned char* out = static_cast<unsigned char*>(dib.dsBm.bmBits) + stride * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            const unsigned a = in[3];
            for (int c = 0; c < 3; ++c) {
                // Straight alpha blended with rounding: colour 200 at alpha 128 over 0 gives
                // (25600 + 127) / 255 = 100; alpha 0 gives the background exactly.
                out[c] = a == 255 ? in[c]
                                  : static_cast<unsigned char>((in[c] * a + bg[c] * (255 - a) + 127) / 255);
            }
        }
    }
    return true;
}

} // namespace

bool layOver(const BgraPixels& pixels, HBITMAP target, COLORREF background) {
    return layRowsOver(pixels.bytes.data(), static_cast<ptrdiff_t>(pixels.width) * 4, pixels.width,
                       pixels.height, target, background);
}

gdi::Bitmap dibOver(const BgraPixels& pixels, COLORREF background) {
    unsigned char* bits = nullptr;
    gdi::Bitmap bitmap = createDib(pixels.width, pixels.height, &bits);
    // A DIB that could not be created comes back empty; one that was created but not filled is
    // dropped.
    if (bitmap && !layOver(pixels, bitmap.get(), background)) {
        bitmap.reset();
    }
    return bitmap;
}

namespace {

// A DIB the portable decoders write into.
struct DibTarget {
    gdi::Bitmap bitmap;
    PixelAllocator allocator() {
        // Each call replaces the bitmap, and a null bits pointer when the DIB cannot be made tells
        // the decoder to fail. The lambda holds `this`, so the target must outlive the decode.
        return [this](int w, int h) {
            unsigned char* bits = nullptr;
            bitmap = createDib(w, h, &bits);
            return bits;
        };
    }
};

// A memory DC with `bitmap` selected, for drawing into it.
class BitmapDc {
public:
    // Members are built in declaration order, so dc_ exists before selected_ selects into it, and
    // selected_ is destroyed first.
    explicit BitmapDc(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)), selected_(dc_.get(), bitmap) {}
    HDC get() const { return dc_.get(); }

private:
    gdi::MemoryDc dc_;
    gdi::SelectGuard selected_;
};

void fillBackground(HDC dc, int width, int height, COLORREF colour) {
    gdi::Brush brush(CreateSolidBrush(colour));
    RECT r{0, 0, width, height};
    FillRect(dc, &r, brush.get());
}

// The file copied into global memory, as a stream that owns the copy.
IStream* streamOf(const std::string& bytes) {
    HGLOBAL block = globalCopyOf(bytes);
    if (!block) {
        return nullptr;
    }
    IStream* stream = nullptr;
    // With TRUE the stream frees the block when released; only when no stream was made is it freed
    // here.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
        GlobalFree(block);
        return nullptr;
    }
    return stream;
}

// Lays a GDI+ image pixel for pixel over the background, into a DIB section of its
// size. Done by hand from 32-bit ARGB rows: GDI+ drawing leaves out the transparency
// of palette pictures under Wine.
bool drawGdiplusImage(GpImage* image, HBITMAP target, PictureSize size, COLORREF background) {
    Gdiplus::Rect all(0, 0, size.width, size.height);
    Gdiplus::BitmapData rows{};
    // The pixels are locked converted to 32-bit ARGB, which lies in memory as blue, green, red,
    // alpha: the order layRowsOver reads.
    if (GdipBitmapLockBits(static_cast<Gdiplus::GpBitmap*>(image), &all, Gdiplus::ImageLockModeRead,
                           PixelFormat32bppARGB, &rows) != Gdiplus::Ok) {
        return false;
    }
    const bool laid = layRowsOver(static_cast<const unsigned char*>(rows.Scan0), rows.Stride, size.width,
                                  size.height, target, background);
    // Unlocked whether or not the blend succeeded.
    GdipBitmapUnlockBits(static_cast<Gdiplus::GpBitmap*>(image), &rows);
    return laid;
}

// Loads a file GDI+ reads (BMP, GIF) whose header claimed `size`; the image must agree.
GpImage* loadGdiplusImage(IStream* stream, PictureSize size) {
    GpImage* image = nullptr;
    if (!stream || GdipLoadImageFromStream(stream, &image) != Gdiplus::Ok || !image) {
        return nullptr;
    }
    UINT w = 0, h = 0;
    GdipGetImageWidth(image, &w);
    GdipGetImageHeight(image, &h);
    // An image whose size disagrees with the header's is disposed of and refused, so the DIB made
    // from the header's size fits it.
    if (w != static_cast<UINT>(size.width) || h != static_cast<UINT>(size.height)) {
        GdipDisposeImage(image);
        return nullptr;
    }
    return image;
}

DecodedPicture withSize(gdi::Bitmap bitmap, PictureSize natural, PictureSize decoded) {
    DecodedPicture p;
    // Without a bitmap the picture stays empty, sizes included.
    if (bitmap) {
        p.bitmap = std::move(bitmap);
        p.natural = natural;
        p.decoded = decoded;
    }
    return p;
}

DecodedPicture decodeJpegPicture(const std::string& bytes, const DecodeRequest& request) {
    DibTarget target;
    JpegRequest jr;
    jr.smallestFor = [&request](PictureSize full) {
        const PictureSize client = request.clientFor ? request.clientFor(full) : request.client;
        // Example: full 4000 × 3000, box 800 × 600 and atLeast 1000 × 0 give 1000 × 600, which
        // jpegScaleEighths meets at 2/8 with a 1000 × 750 decode.
        const PictureSize box = smallestDecode(request.displayMode, full, client);
        if (box.width == 0) {
            return box; // the whole picture
        }
        return PictureSize{std::min(full.width, std::max(box.width, request.atLeast.width)),
                           std::min(full.height, std::max(box.height, request.atLeast.height))};
    };
    JpegResult result;
    if (!decodeUprightJpeg(ByteSpan(bytes), target.allocator(), jr, &result)) {
        return {};
    }
    return withSize(std::move(target.bitmap), result.full, result.decoded);
}

DecodedPicture decodePcxPicture(const std::string& bytes) {
    DibTarget target;
    PictureSize size;
    // No limits are passed, so the defaults of PictureLimits apply.
    if (!decodePcx(ByteSpan(bytes), target.allocator(), {}, &size)) {
        return {};
    }
    return withSize(std::move(target.bitmap), size, size);
}

// A file GDI+ decodes whole (a BMP, or the PNG inside an icon) whose header claimed `size`.
DecodedPicture decodeWithGdiplus(const std::string& bytes, PictureSize size, const DecodeRequest& request) {
    // A null stream goes on to loadGdiplusImage, which refuses it; image and stream are released
    // on every path.
    IStream* stream = streamOf(bytes);
    GpImage* image = loadGdiplusImage(stream, size);
    unsigned char* bits = nullptr;
    gdi::Bitmap bitmap;
    if (image) {
        bitmap = createDib(size.width, size.height, &bits);
        if (bitmap && !drawGdiplusImage(image, bitmap.get(), size, request.background)) {
            bitmap.reset();
        }
        GdipDisposeImage(image);
    }
    if (stream) {
        stream->Release();
    }
    return withSize(std::move(bitmap), size, size);
}

DecodedPicture fromPixels(const BgraPixels& pixels, COLORREF background) {
    const PictureSize size{pixels.width, pixels.height};
    return withSize(dibOver(pixels, background), size, size);
}

DecodedPicture decodeBmpPicture(const std::string& bytes, const DecodeRequest& request) {
    BgraPixels pixels;
    if (!decodeBmp(ByteSpan(bytes), &pixels)) {
        return {};
    }
    return fromPixels(pixels, request.background);
}

DecodedPicture decodeIconPicture(const std::string& bytes, const DecodeRequest& request) {
    std::optional<IconImage> img = chooseIconImage(ByteSpan(bytes));
    if (!img) {
        return {};
    }
    if (img->png) {
        // A PNG image is cut out of the file and must decode to the size its directory entry
        // gives.
        return decodeWithGdiplus(bytes.substr(img->offset, img->length), {img->width, img->height}, request);
    }
    BgraPixels pixels;
    if (!decodeIconImage(ByteSpan(bytes), *img, &pixels)) {
        return {};
    }
    return fromPixels(pixels, request.background);
}

// The platform's own decoders, as the tool used them before it had its own.
DecodedPicture decodeIconWithUser32(const std::string& bytes, const DecodeRequest& request) {
    std::optional<IconImage> img = chooseIconImage(ByteSpan(bytes));
    if (!img || img->png) {
        return {};
    }
    // A cursor's image is an icon's image; only the directory differs (hot spot).
    auto* data = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())) + img->offset;
    gdi::Icon icon(CreateIconFromResourceEx(data, static_cast<DWORD>(img->length), TRUE, 0x00030000,
                                            img->width, img->height, LR_DEFAULTCOLOR));
    if (!icon) {
        return {};
    }
    const PictureSize size{img->width, img->height};
    unsigned char* bits = nullptr;
    gdi::Bitmap bitmap = createDib(size.width, size.height, &bits);
    if (bitmap) {
        BitmapDc dc(bitmap.get());
        // The background is filled first; DrawIconEx with DI_NORMAL then draws through the icon's
        // mask over it.
        fillBackground(dc.get(), size.width, size.height, request.background);
        if (!DrawIconEx(dc.get(), 0, 0, icon.get(), size.width, size.height, 0, nullptr, DI_NORMAL)) {
            bitmap.reset();
        }
    }
    return withSize(std::move(bitmap), size, size);
}

// A PNG portrait: GDI+ decodes it once its chunks were found whole.
DecodedPicture decodePngPicture(const std::string& bytes, const DecodeRequest& request) {
    std::optional<PictureSize> size = checkPng(ByteSpan(bytes));
    if (!size) {
        return {};
    }
    return decodeWithGdiplus(bytes, *size, request);
}

} // namespace

GifAnimation::~GifAnimation() = default;

bool GifAnimation::drawFrame(int index, HBITMAP target, COLORREF background) {
    if (index < 0 || index >= frameCount()) {
        return false;
    }
    // The frames build on each other: going back means starting over.
    if (frames_->framesShown() > index && !frames_->rewind()) {
        return false;
    }
    // framesShown() is i + 1 while frame i is on the screen, so asking again for the shown frame
    // decodes nothing, and asking for frame 2 after frame 3 rewinds and calls next three times.
    while (frames_->framesShown() <= index) {
        if (!frames_->next()) {
            return false;
        }
    }
    return layOver(frames_->screen(), target, background);
}

std::unique_ptr<GifAnimation> GifAnimation::open(const std::string& bytes, std::vector<int> delaysMs) {
    std::unique_ptr<GifAnimation> gif(new GifAnimation);
    // GifFrames reads the bytes in place and needs them to outlive it, so the animation keeps its
    // own copy and opens the frames over that.
    gif->bytes_ = bytes;
    gif->frames_ = GifFrames::open(ByteSpan(gif->bytes_));
    if (!gif->frames_) {
        return nullptr;
    }
    gif->delaysMs_ = std::move(delaysMs);
    return gif;
}

namespace {

DecodedPicture decodeGifPicture(const std::string& bytes, const DecodeRequest& request,
                                std::unique_ptr<GifAnimation>* animation) {
    std::optional<GifLayout> layout = checkGif(ByteSpan(bytes));
    if (!layout) {
        return {};
    }
    std::unique_ptr<GifAnimation> gif = GifAnimation::open(bytes, layout->frameDelaysMs);
    if (!gif) {
        return {};
    }
    const PictureSize size{layout->width, layout->height};
    unsigned char* bits = nullptr;
    gdi::Bitmap bitmap = createDib(size.width, size.height, &bits);
    // Frame 0 is drawn here for every GIF, so one whose first frame fails gives no picture at all.
    if (!bitmap || !gif->drawFrame(0, bitmap.get(), request.background)) {
        return {};
    }
    // Only an animation with frameCount() above 1 is handed over; otherwise it is destroyed here
    // and the still picture stands alone.
    if (animation && gif->frameCount() > 1) {
        *animation = std::move(gif);
    }
    return withSize(std::move(bitmap), size, size);
}

} // namespace

DecodedPicture decodePictureWithPlatform(const std::string& bytes, const DecodeRequest& request) {
    switch (detectPictureFormat(bytes)) {
    case PictureFormat::Bmp:
        if (std::optional<PictureSize> size = checkBmpHeader(ByteSpan(bytes))) {
            return decodeWithGdiplus(bytes, *size, request);
        }
        return {};
    case PictureFormat::Gif:
        // A GIF goes to GDI+ only when checkGif found it whole; otherwise this path gives nothing.
        if (std::optional<GifLayout> layout = checkGif(ByteSpan(bytes)); layout && layout->whole) {
            return decodeWithGdiplus(bytes, {layout->width, layout->height}, request);
        }
        return {};
    case PictureFormat::Ico:
    case PictureFormat::Cur:
        return decodeIconWithUser32(bytes, request);
    default:
        // Other formats, JPEG, PCX and PNG among them, take the portable path without an
        // animation.
        return decodePicture(bytes, request);
    }
}

DecodedPicture decodePicture(const std::string& bytes, const DecodeRequest& request,
                             std::unique_ptr<GifAnimation>* animation) {
    if (animation) {
        // Cleared first, so a caller's earlier animation never outlives a decode of another file
        // or a failed one.
        animation->reset();
    }
    switch (detectPictureFormat(bytes)) {
    case PictureFormat::Jpeg:
        return decodeJpegPicture(bytes, request);
    case PictureFormat::Pcx:
        return decodePcxPicture(bytes);
    case PictureFormat::Bmp:
        return decodeBmpPicture(bytes, request);
    case PictureFormat::Ico:
    case PictureFormat::Cur:
        return decodeIconPicture(bytes, request);
    case PictureFormat::Gif:
        return decodeGifPicture(bytes, request, animation);
    case PictureFormat::Png:
        return decodePngPicture(bytes, request);
    default:
        return {};
    }
}
