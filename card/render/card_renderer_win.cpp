#include "card/render/card_renderer_win.h"
#include "card/model/card_layout.h"

#include "pictures/picture_decoding_win.h"
#include "winapi/dib_canvas_win.h"
#include "card/render/resample.h"
#include "card/render/frame_images_win.h"
#include "card/render/label_text_win.h"
#include "pictures/picture_drawing_win.h"
#include "winapi/gdiplus_win.h"
#include "truecolour/image_decoding_win.h"
#include "truecolour/panel_images_win.h"
#include "truecolour/premultiplied_blend.h"
#include "truecolour/true_colour_panel_win.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

constexpr int kStretch = 1;

// Where a card is drawn: its scale, and whether as the screen shows it, through the
// screen's own paths (the picture box's stretch, the panel's scaled frame, the labels).
struct Target {
    CardScale scale;
    bool screen = false;
    CardSize size() const { return scale.size(); }
};

uint32_t opaque(COLORREF c) {
    return 0xFF000000u | uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c);
}

// Copies opaque pixels into the card at (x, y), cut to the card.
void place(CardPixels& card, const uint32_t* pixels, int width, int height, size_t stride, int x, int y) {
    for (int row = std::max(0, -y); row < height && y + row < card.height; ++row) {
        const int from = std::max(0, -x), to = std::min(width, card.width - x);
        for (int col = from; col < to; ++col) {
            card.argb[static_cast<size_t>(y + row) * static_cast<size_t>(card.width) +
                      static_cast<size_t>(x + col)] =
                pixels[static_cast<size_t>(row) * stride + static_cast<size_t>(col)] | 0xFF000000u;
        }
    }
}

// The portrait as the screen's picture box shows it: decoded for its box, stretched the
// way the box stretches.
void drawScreenPortrait(CardPixels& card, const CardRect& box, const PictureRegion& region,
                        const DecodedPicture& picture) {
    DibCanvas canvas(box.width, box.height);
    if (!canvas.ok()) {
        return;
    }
    drawPicture(canvas.dc(), 0, 0, picture, kStretch, {box.width, box.height}, nullptr, region);
    GdiFlush();
    place(card, canvas.bits(), box.width, box.height, static_cast<size_t>(box.width), box.x, box.y);
}

// The portrait decoded afresh for the box at this size, and resampled to it.
void drawLargePortrait(CardPixels& card, const CardRect& box, const PictureRegion& region,
                       const DecodedPicture& picture) {
    DIBSECTION ds{};
    if (GetObjectA(picture.bitmap.get(), sizeof ds, &ds) != sizeof ds || !ds.dsBm.bmBits ||
        ds.dsBm.bmBitsPixel != 24) {
        return;
    }
    GdiFlush();
    const PixelView view{static_cast<const unsigned char*>(ds.dsBm.bmBits), picture.decoded.width,
                         picture.decoded.height, static_cast<size_t>(ds.dsBm.bmWidthBytes), 3};
    const CardPixels resampled = resampleTo(view, box.width, box.height, region);
    if (!resampled.argb.empty()) {
        place(card, resampled.argb.data(), box.width, box.height, static_cast<size_t>(box.width), box.x,
              box.y);
    }
}

// The portrait as last decoded on this thread: a card saved or exported again after a
// change of its texts draws the same picture, and decoding a photo costs more than the
// rest of the card.
struct LastDecode {
    std::shared_ptr<const std::string> bytes;
    CardSize size;
    bool screen = false;
    PictureView view;
    PictureSize atLeast;
    DecodedPicture picture;
};
// A plain pointer: a thread_local with a destructor is torn down at thread exit after
// MinGW's emulated TLS has let go of it. Each thread frees its own copy, or keeps it to
// the end of the process.
thread_local LastDecode* lastOfThread = nullptr;

const DecodedPicture& lastDecode(const CardPortrait& portrait, const Target& target,
                                 const DecodeRequest& request) {
    if (!lastOfThread) {
        lastOfThread = new LastDecode;
    }
    LastDecode& last = *lastOfThread;
    const PictureView &v = portrait.view, &w = last.view;
    const CardSize size = target.size();
    if (last.bytes != portrait.bytes || last.size != size || last.screen != target.screen ||
        v.stretched != w.stretched || v.scale != w.scale || v.left != w.left || v.top != w.top ||
        last.atLeast.width != request.atLeast.width || last.atLeast.height != request.atLeast.height) {
        last.picture = {};
        last.picture = decodePicture(*portrait.bytes, request);
        last.bytes = portrait.bytes;
        last.size = size;
        last.screen = target.screen;
        last.view = portrait.view;
        last.atLeast = request.atLeast;
    }
    return last.picture;
}

// Draws the portrait; false when it has one that does not decode.
bool drawPortrait(CardPixels& card, const Card& model, const Target& target,
                  PictureSize screenDecodeAtLeast) {
    const CardPortrait& portrait = model.portrait;
    if (portrait.empty()) {
        return true;
    }
    // The screen is drawn as the screen's box draws it, pan and zoom included.
    const bool screen = target.screen;
    const CardRect box = target.scale.rect(kPortraitBox);
    const PictureSize boxAtCardScale{kPortraitBox.width, kPortraitBox.height};
    DecodeRequest request;
    request.displayMode = kStretch;
    request.background = GetSysColor(COLOR_BTNFACE);
    if (screen) {
        request.client = {box.width, box.height};
        request.atLeast = screenDecodeAtLeast;
    } else {
        // Enough pixels for the part shown to fill the box. The decoder keeps twice the
        // client's size for the screen's stretch; the resampling filter needs no more than
        // the box's own pixels.
        request.clientFor = [&](PictureSize natural) {
            const PictureRegion p = viewRegion(portrait.view, natural, boxAtCardScale);
            const double shownWidth = std::max(p.right - p.left, 1e-3);
            const double shownHeight = std::max(p.bottom - p.top, 1e-3);
            const int needWidth = static_cast<int>(std::min(std::ceil(box.width / shownWidth), 65536.0));
            const int needHeight = static_cast<int>(std::min(std::ceil(box.height / shownHeight), 65536.0));
            return PictureSize{(needWidth + 1) / 2, (needHeight + 1) / 2};
        };
    }
    const DecodedPicture& picture = lastDecode(portrait, target, request);
    if (!picture) {
        return false;
    }
    const PictureRegion region = viewRegion(portrait.view, picture.natural, boxAtCardScale);
    if (screen) {
        drawScreenPortrait(card, box, region, picture);
    } else {
        drawLargePortrait(card, box, region, picture);
    }
    return true;
}

void blendRows(CardPixels& card, const uint32_t* frame, size_t stride) {
    for (int row = 0; row < card.height; ++row) {
        blendPremultiplied(card.argb.data() + static_cast<size_t>(row) * static_cast<size_t>(card.width),
                           frame + static_cast<size_t>(row) * stride, static_cast<size_t>(card.width));
    }
}

// The frame the screen shows: the panel's own pre-scaled copy of its image.
void blendScreenFrame(CardPixels& card, std::string_view bytes) {
    GpImage* image = panelImages::decodeForPanels(bytes);
    panelImages::hold(image);
    if (const ScaledImage* scaled = scaledBackImage(image, card.width, card.height, kStretch)) {
        GdiFlush();
        blendRows(card, scaled->bits, static_cast<size_t>(scaled->width));
    }
    panelImages::letGo(image);
}

// The frame last scaled, kept like the frame itself: scaling costs more than the rest of a
// large card together.
std::shared_ptr<const CardPixels> scaledFrame(const std::shared_ptr<const CardPixels>& frame, CardSize size) {
    static std::mutex mutex;
    static std::shared_ptr<const CardPixels> from, scaled;
    std::lock_guard<std::mutex> lock(mutex);
    if (from != frame || !scaled || scaled->width != size.width || scaled->height != size.height) {
        const PixelView view{reinterpret_cast<const unsigned char*>(frame->argb.data()), frame->width,
                             frame->height, static_cast<size_t>(frame->width) * 4, 4};
        scaled = std::make_shared<const CardPixels>(resampleTo(view, size.width, size.height));
        from = frame;
    }
    return scaled;
}

void blendFrame(CardPixels& card, const Card& model, const Target& target) {
    const std::optional<FrameImage> bytes = frameImage(model.camp, model.health);
    if (!bytes) {
        return;
    }
    const CardSize size = target.size();
    if (target.screen) {
        blendScreenFrame(card, *bytes);
        return;
    }
    const std::shared_ptr<const CardPixels> frame = framePixels(model.camp, model.health);
    if (frame->argb.empty()) {
        return;
    }
    if (size == CardSize{frame->width, frame->height}) {
        blendRows(card, frame->argb.data(), static_cast<size_t>(frame->width));
        return;
    }
    const std::shared_ptr<const CardPixels> scaled = scaledFrame(frame, size);
    if (!scaled->argb.empty()) {
        blendRows(card, scaled->argb.data(), static_cast<size_t>(size.width));
    }
}

// What the six texts need at a size: each label's place, and for a wrapped text at a
// larger size the lines the screen gives it.
struct PlacedText {
    const CardText* text = nullptr;
    CardRect at;
    std::vector<std::string> lines;
};

std::vector<PlacedText> placeTexts(const std::array<CardText, kCardFields>& texts, const CardScale& scale) {
    std::vector<PlacedText> placed;
    const CardSize size = scale.size();
    for (const CardText& text : texts) {
        if (text.text.empty()) {
            continue;
        }
        PlacedText p;
        p.text = &text;
        p.at = scale.rect(text.rect);
        const RECT card{0, 0, size.width, size.height}, label{p.at.x, p.at.y, p.at.right(), p.at.bottom()};
        RECT shown{};
        if (!IntersectRect(&shown, &card, &label)) {
            continue;
        }
        if (!scale.identity()) {
            p.lines = ownLines(text);
        }
        placed.push_back(std::move(p));
    }
    return placed;
}

// The texts, bottom to top, each cut at its label's edges.
void drawTexts(HDC dc, const std::vector<PlacedText>& texts, const CardScale& scale) {
    for (const PlacedText& p : texts) {
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, p.at.x, p.at.y, p.at.right(), p.at.bottom());
        const RECT r{p.at.x, p.at.y, p.at.right(), p.at.bottom()};
        if (scale.identity()) {
            drawLabelText(dc, r, *p.text);
        } else {
            drawLabelTextAtScale(dc, r, *p.text, scale, p.lines);
        }
        RestoreDC(dc, saved);
    }
}

// Calls fn(index) once for every pixel of the card that some label covers.
template <typename Fn>
void forEachLabelPixel(const CardPixels& card, const std::vector<PlacedText>& texts, Fn fn) {
    std::vector<bool> done(card.argb.size());
    for (const PlacedText& p : texts) {
        for (int y = std::max(0, p.at.y); y < std::min(card.height, p.at.bottom()); ++y) {
            for (int x = std::max(0, p.at.x); x < std::min(card.width, p.at.right()); ++x) {
                const size_t i =
                    static_cast<size_t>(y) * static_cast<size_t>(card.width) + static_cast<size_t>(x);
                if (!done[i]) {
                    done[i] = true;
                    fn(i);
                }
            }
        }
    }
}

// Texts over an opaque card.
void drawTextsOpaque(CardPixels& card, const std::array<CardText, kCardFields>& all, const CardScale& scale) {
    const std::vector<PlacedText> texts = placeTexts(all, scale);
    if (texts.empty()) {
        return;
    }
    DibCanvas canvas(card.width, card.height);
    if (!canvas.ok()) {
        return;
    }
    forEachLabelPixel(card, texts, [&](size_t i) { canvas.bits()[i] = card.argb[i]; });
    drawTexts(canvas.dc(), texts, scale);
    GdiFlush();
    forEachLabelPixel(card, texts, [&](size_t i) { card.argb[i] = canvas.bits()[i] | 0xFF000000u; });
}

// Texts over a card with alpha: drawn once over black and once over white, the two
// results give each pixel's coverage and its premultiplied colour.
void drawTextsWithAlpha(CardPixels& card, const std::array<CardText, kCardFields>& all,
                        const CardScale& scale) {
    const std::vector<PlacedText> texts = placeTexts(all, scale);
    if (texts.empty()) {
        return;
    }
    DibCanvas black(card.width, card.height), white(card.width, card.height);
    if (!black.ok() || !white.ok()) {
        return;
    }
    forEachLabelPixel(card, texts, [&](size_t i) {
        const uint32_t p = card.argb[i], open = 255 - (p >> 24);
        black.bits()[i] = p & 0xFFFFFF;
        white.bits()[i] = (p & 0xFFFFFF) + open * 0x010101u;
    });
    drawTexts(black.dc(), texts, scale);
    drawTexts(white.dc(), texts, scale);
    GdiFlush();
    forEachLabelPixel(card, texts, [&](size_t i) {
        const uint32_t b = black.bits()[i] & 0xFFFFFF, w = white.bits()[i] & 0xFFFFFF;
        const uint32_t p = card.argb[i];
        if (b == (p & 0xFFFFFF) && w == (p & 0xFFFFFF) + (255 - (p >> 24)) * 0x010101u) {
            return; // no text here
        }
        int open = 0;
        for (int shift : {0, 8, 16}) {
            open =
                std::max(open, static_cast<int>((w >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        }
        const uint32_t a = static_cast<uint32_t>(255 - std::clamp(open, 0, 255));
        card.argb[i] = a << 24 | std::min(a, (b >> 16) & 0xFF) << 16 | std::min(a, (b >> 8) & 0xFF) << 8 |
                       std::min(a, b & 0xFF);
    });
}

} // namespace

std::shared_ptr<const CardPixels> framePixels(int camp, int health) {
    const std::optional<FrameImage> bytes = frameImage(camp, health);
    if (!bytes) {
        return std::make_shared<const CardPixels>();
    }
    // Each frame is decoded once and kept: cards come in runs, and the threads that make a
    // set of cards share them.
    static std::mutex mutex;
    static std::shared_ptr<const CardPixels> decoded[kCamps][kHealths];
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<const CardPixels>& kept = decoded[camp][health];
    if (kept) {
        return kept;
    }
    auto out = std::make_shared<CardPixels>();
    GpImage* image = decodeImage(*bytes);
    if (!image) {
        return out;
    }
    UINT width = 0, height = 0;
    gp::GdipGetImageWidth(image, &width);
    gp::GdipGetImageHeight(image, &height);
    Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData data{};
    if (width > 0 && height > 0 &&
        gp::GdipBitmapLockBits(static_cast<GpBitmap*>(image), &all, Gdiplus::ImageLockModeRead,
                               PixelFormat32bppPARGB, &data) == Gdiplus::Ok) {
        out->width = static_cast<int>(width);
        out->height = static_cast<int>(height);
        out->argb.resize(static_cast<size_t>(width) * height);
        for (UINT row = 0; row < height; ++row) {
            std::memcpy(out->argb.data() + static_cast<size_t>(row) * width,
                        static_cast<const unsigned char*>(data.Scan0) +
                            static_cast<ptrdiff_t>(row) * data.Stride,
                        static_cast<size_t>(width) * 4);
        }
        gp::GdipBitmapUnlockBits(static_cast<GpBitmap*>(image), &data);
    }
    disposeImage(image);
    kept = std::move(out);
    return kept;
}

namespace {

CardPixels render(const Card& model, const Target& target, const RenderOptions& options) {
    const std::optional<COLORREF>& over = options.over;
    const CardSize size = target.size();
    CardPixels card;
    if (size.width <= 0 || size.height <= 0) {
        return card;
    }
    card.width = size.width;
    card.height = size.height;
    card.argb.assign(static_cast<size_t>(size.width) * static_cast<size_t>(size.height),
                     over ? opaque(*over) : 0u);
    const bool portraitShown = drawPortrait(card, model, target, options.screenDecodeAtLeast);
    if (options.portraitShown) {
        *options.portraitShown = portraitShown;
    }
    blendFrame(card, model, target);
    const std::array<CardText, kCardFields> texts = cardTexts(model);
    if (over) {
        drawTextsOpaque(card, texts, target.scale);
    } else {
        drawTextsWithAlpha(card, texts, target.scale);
    }
    return card;
}

} // namespace

void releaseRenderCache() {
    delete lastOfThread;
    lastOfThread = nullptr;
}

CardPixels renderCard(const Card& model, CardSize size, const RenderOptions& options) {
    return render(model, {CardScale::toSize(size), size == kScreenCard}, options);
}

CardPixels renderScreenCard(const Card& model, int dpi, const RenderOptions& options) {
    return render(model, {CardScale::atDpi(dpi), true}, options);
}
