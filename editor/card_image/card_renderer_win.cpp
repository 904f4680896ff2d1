#include "editor/card_image/card_renderer_win.h"

#include "app/picbox_win.h"
#include "app/picture_decoding_win.h"
#include "editor/card_image/resample.h"
#include "editor/frames_win.h"
#include "editor/trans_label_win.h"
#include "truecolour/gdiplus_win.h"
#include "truecolour/image_decoding_win.h"
#include "truecolour/panel_images_win.h"
#include "truecolour/premultiplied_blend.h"
#include "truecolour/true_colour_panel_win.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kStretch = 1;

// A top-down 32-bpp DIB section selected into its own memory DC, for GDI to draw on.
class DibCanvas {
public:
    DibCanvas(int width, int height) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_.reset(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
        bits_ = static_cast<uint32_t*>(bits);
        if (dc_ && bitmap_) {
            previous_ = SelectObject(dc_.get(), bitmap_.get());
        }
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;
    ~DibCanvas() {
        if (previous_) {
            SelectObject(dc_.get(), previous_);
        }
    }
    bool ok() const { return bits_ && previous_; }
    HDC dc() const { return dc_.get(); }
    uint32_t* bits() const { return bits_; }
    size_t count() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_); }

private:
    int width_, height_;
    gdi::MemoryDc dc_;
    gdi::Bitmap bitmap_;
    uint32_t* bits_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

uint32_t opaque(COLORREF c) { return 0xFF000000u | uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c); }

// Copies opaque pixels into the card at (x, y), cut to the card.
void place(CardPixels& card, const uint32_t* pixels, int width, int height, size_t stride, int x, int y) {
    for (int row = std::max(0, -y); row < height && y + row < card.height; ++row) {
        const int from = std::max(0, -x), to = std::min(width, card.width - x);
        for (int col = from; col < to; ++col) {
            card.argb[static_cast<size_t>(y + row) * static_cast<size_t>(card.width) + static_cast<size_t>(x + col)] =
                pixels[static_cast<size_t>(row) * stride + static_cast<size_t>(col)] | 0xFF000000u;
        }
    }
}

// The portrait as the screen's picture box shows it: decoded for its box, stretched the
// way the box stretches.
void drawScreenPortrait(CardPixels& card, const CardModel& model, const DecodedPicture& picture) {
    const CardRect& box = model.portraitBox;
    DibCanvas canvas(box.width, box.height);
    if (!canvas.ok()) {
        return;
    }
    drawPicture(canvas.dc(), 0, 0, picture, kStretch, {box.width, box.height});
    GdiFlush();
    place(card, canvas.bits(), box.width, box.height, static_cast<size_t>(box.width), box.x, box.y);
}

// The portrait decoded afresh for the box at this size, and resampled to it.
void drawLargePortrait(CardPixels& card, const CardModel& model, CardSize size, const DecodedPicture& picture) {
    const CardRect box = scaleCardRect(model.portraitBox, size);
    DIBSECTION ds{};
    if (GetObjectA(picture.bitmap.get(), sizeof ds, &ds) != sizeof ds || !ds.dsBm.bmBits || ds.dsBm.bmBitsPixel != 24) {
        return;
    }
    GdiFlush();
    const PixelView view{static_cast<const unsigned char*>(ds.dsBm.bmBits), picture.decoded.width,
                         picture.decoded.height, static_cast<size_t>(ds.dsBm.bmWidthBytes), 3};
    const CardPixels resampled = resampleTo(view, box.width, box.height, model.placement);
    if (!resampled.argb.empty()) {
        place(card, resampled.argb.data(), box.width, box.height, static_cast<size_t>(box.width), box.x, box.y);
    }
}

void drawPortrait(CardPixels& card, const CardModel& model, CardSize size) {
    if (model.portrait.empty() || model.portraitBox.width <= 0 || model.portraitBox.height <= 0) {
        return;
    }
    const bool screen = size == kScreenCard && model.placement.wholePicture();
    const CardRect box = screen ? model.portraitBox : scaleCardRect(model.portraitBox, size);
    // Enough pixels for the part shown to fill the box.
    const PortraitPlacement& p = model.placement;
    const double shownWidth = std::max(p.sourceRight - p.sourceLeft, 1e-3);
    const double shownHeight = std::max(p.sourceBottom - p.sourceTop, 1e-3);
    DecodeRequest request;
    request.displayMode = kStretch;
    request.client = {static_cast<int>(std::min(std::ceil(box.width / shownWidth), 65536.0)),
                      static_cast<int>(std::min(std::ceil(box.height / shownHeight), 65536.0))};
    request.background = GetSysColor(COLOR_BTNFACE);
    const DecodedPicture picture = decodePicture(model.portrait, request);
    if (!picture) {
        return;
    }
    if (screen) {
        drawScreenPortrait(card, model, picture);
    } else {
        drawLargePortrait(card, model, size, picture);
    }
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

void blendFrame(CardPixels& card, const CardModel& model, CardSize size) {
    const std::optional<FrameImage> bytes = frameImage(model.camp, model.health);
    if (!bytes) {
        return;
    }
    if (size == kScreenCard) {
        blendScreenFrame(card, *bytes);
        return;
    }
    const CardPixels frame = framePixels(model.camp, model.health);
    if (frame.argb.empty()) {
        return;
    }
    if (size == CardSize{frame.width, frame.height}) {
        blendRows(card, frame.argb.data(), static_cast<size_t>(frame.width));
        return;
    }
    const PixelView view{reinterpret_cast<const unsigned char*>(frame.argb.data()), frame.width, frame.height,
                         static_cast<size_t>(frame.width) * 4, 4};
    const CardPixels scaled = resampleTo(view, size.width, size.height);
    if (!scaled.argb.empty()) {
        blendRows(card, scaled.argb.data(), static_cast<size_t>(size.width));
    }
}

// The label's font record with its glyphs scaled to the card's size.
std::string scaledFontRecord(const std::string& record, CardSize size) {
    LOGFONTA lf{};
    if (record.size() == sizeof lf) {
        std::memcpy(&lf, record.data(), sizeof lf);
    } else {
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    }
    lf.lfHeight = scaleVertical(lf.lfHeight, size);
    lf.lfWidth = scaleVertical(lf.lfWidth, size);
    return std::string(reinterpret_cast<const char*>(&lf), sizeof lf);
}

// The six texts, bottom to top, each cut at its label's edges. At a larger size every
// wrapped text keeps the lines the screen gives it.
void drawTexts(HDC dc, const CardModel& model, CardSize size) {
    gdi::MemoryDc screenLike(CreateCompatibleDC(nullptr));
    for (const CardText& text : model.texts) {
        if (text.text.empty()) {
            continue;
        }
        const bool screen = size == kScreenCard;
        const CardRect at = screen ? text.rect : scaleCardRect(text.rect, size);
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, at.x, at.y, at.right(), at.bottom());
        const RECT r{at.x, at.y, at.right(), at.bottom()};
        if (screen) {
            drawLabelText(dc, r, text);
        } else {
            CardText scaled = text;
            scaled.font = scaledFontRecord(text.font, size);
            LabelDrawing drawing;
            drawing.effectStepX = std::max(1, scaleHorizontal(1, size));
            drawing.effectStepY = std::max(1, scaleVertical(1, size));
            std::vector<std::string> lines;
            if (text.wordWrap) {
                lines = wrappedLines(screenLike.get(), {0, 0, text.rect.width, text.rect.height}, text);
                drawing.lines = &lines;
            }
            drawLabelText(dc, r, scaled, drawing);
        }
        RestoreDC(dc, saved);
    }
}

bool hasText(const CardModel& model) {
    return std::any_of(model.texts.begin(), model.texts.end(), [](const CardText& t) { return !t.text.empty(); });
}

// Texts over an opaque card.
void drawTextsOpaque(CardPixels& card, const CardModel& model, CardSize size) {
    if (!hasText(model)) {
        return;
    }
    DibCanvas canvas(card.width, card.height);
    if (!canvas.ok()) {
        return;
    }
    std::copy(card.argb.begin(), card.argb.end(), canvas.bits());
    drawTexts(canvas.dc(), model, size);
    GdiFlush();
    std::transform(canvas.bits(), canvas.bits() + canvas.count(), card.argb.begin(),
                   [](uint32_t p) { return p | 0xFF000000u; });
}

// Texts over a card with alpha: drawn once over black and once over white, the two
// results give each pixel's coverage and its premultiplied colour.
void drawTextsWithAlpha(CardPixels& card, const CardModel& model, CardSize size) {
    if (!hasText(model)) {
        return;
    }
    DibCanvas black(card.width, card.height), white(card.width, card.height);
    if (!black.ok() || !white.ok()) {
        return;
    }
    for (size_t i = 0; i < card.argb.size(); ++i) {
        const uint32_t p = card.argb[i], open = 255 - (p >> 24);
        black.bits()[i] = p & 0xFFFFFF;
        white.bits()[i] = (p & 0xFFFFFF) + (open << 16 | open << 8 | open);
    }
    drawTexts(black.dc(), model, size);
    drawTexts(white.dc(), model, size);
    GdiFlush();
    for (size_t i = 0; i < card.argb.size(); ++i) {
        const uint32_t b = black.bits()[i] & 0xFFFFFF, w = white.bits()[i] & 0xFFFFFF;
        const uint32_t p = card.argb[i];
        if (b == (p & 0xFFFFFF) && w == ((p & 0xFFFFFF) + ((255 - (p >> 24)) * 0x010101))) {
            continue; // no text here
        }
        int open = 0;
        for (int shift : {0, 8, 16}) {
            open = std::max(open, static_cast<int>((w >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        }
        const uint32_t a = static_cast<uint32_t>(255 - std::clamp(open, 0, 255));
        card.argb[i] = a << 24 | std::min(a, (b >> 16) & 0xFF) << 16 | std::min(a, (b >> 8) & 0xFF) << 8 |
                       std::min(a, b & 0xFF);
    }
}

} // namespace

CardPixels framePixels(int camp, int health) {
    CardPixels out;
    const std::optional<FrameImage> bytes = frameImage(camp, health);
    if (!bytes) {
        return out;
    }
    // The last frame decoded: exports of one card come in runs.
    static std::string_view cachedBytes;
    static CardPixels cached;
    if (cachedBytes.data() == bytes->data() && !cached.argb.empty()) {
        return cached;
    }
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
        out.width = static_cast<int>(width);
        out.height = static_cast<int>(height);
        out.argb.resize(static_cast<size_t>(width) * height);
        for (UINT row = 0; row < height; ++row) {
            std::memcpy(out.argb.data() + static_cast<size_t>(row) * width,
                        static_cast<const unsigned char*>(data.Scan0) + static_cast<ptrdiff_t>(row) * data.Stride,
                        static_cast<size_t>(width) * 4);
        }
        gp::GdipBitmapUnlockBits(static_cast<GpBitmap*>(image), &data);
    }
    disposeImage(image);
    cachedBytes = *bytes;
    cached = out;
    return out;
}

CardPixels renderCard(const CardModel& model, CardSize size, std::optional<COLORREF> over) {
    CardPixels card;
    if (size.width <= 0 || size.height <= 0) {
        return card;
    }
    card.width = size.width;
    card.height = size.height;
    card.argb.assign(static_cast<size_t>(size.width) * static_cast<size_t>(size.height),
                     over ? opaque(*over) : 0u);
    drawPortrait(card, model, size);
    blendFrame(card, model, size);
    if (over) {
        drawTextsOpaque(card, model, size);
    } else {
        drawTextsWithAlpha(card, model, size);
    }
    return card;
}
