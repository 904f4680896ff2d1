// The card renderer: draws a CardModel off screen at the screen's size, the frame's own
// size or twice it. At the screen's size it takes the very paths the screen paints with,
// so its picture is the screen's.
#pragma once

#include <windows.h>

#include "card/model/card_model.h"

#include <optional>

// The card at `size`. With `over`, composed over that opaque colour (as the screen
// composes it over the window's background) and opaque everywhere; without, transparent
// where neither the portrait nor the frame covers it. Empty when memory runs out.
CardPixels renderCard(const CardModel& model, CardSize size, std::optional<COLORREF> over = std::nullopt);

// The frame image's own premultiplied pixels (741 × 1039) for camp and health; empty for
// a pair without a frame. Valid until the next call.
const CardPixels& framePixels(int camp, int health);
