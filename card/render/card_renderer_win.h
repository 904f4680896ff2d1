// The card renderer: draws a card off screen at the screen's size (at any display scale),
// the frame's own size or twice it. For the screen it takes the very paths the screen
// paints with, so its picture is the screen's.
#pragma once

#include <windows.h>

#include "card/model/card.h"
#include "pictures/picture_format.h"

#include <memory>
#include <optional>

struct RenderOptions {
    // Composed over this opaque colour (as the screen composes it over the window's
    // background) and opaque everywhere; without, transparent where neither the portrait
    // nor the frame covers it.
    std::optional<COLORREF> over;
    // At the screen's size, the least size the screen decoded the portrait at, so that a
    // zoomed portrait is the one the screen shows (0 × 0: the box's own need).
    PictureSize screenDecodeAtLeast;
    // Set to whether the portrait showed: false when the card has one that does not decode.
    bool* portraitShown = nullptr;
};

// The card at `size`; empty when memory runs out. Threads may render cards at once.
CardPixels renderCard(const Card& card, CardSize size, const RenderOptions& options = {});
// The card as the screen shows it on a display of `dpi` logical pixels per inch: at
// CardScale::atDpi(dpi).size(), every part at its scaled place, drawn the way the screen
// draws it there (at 96 dpi, renderCard at kScreenCard).
CardPixels renderScreenCard(const Card& card, int dpi, const RenderOptions& options = {});

// Frees what this thread keeps from one render to the next (the portrait as last decoded).
// A worker thread that renders calls it before it ends.
void releaseRenderCache();

// The frame image's own premultiplied pixels (741 × 1039) for camp and health; empty for a
// pair without a frame. Decoded once and kept.
std::shared_ptr<const CardPixels> framePixels(int camp, int health);
