// Offset spinners: the title and the name move sideways by 0 to 30 pixels.
#include "app/handlers/handlers_win.h"
#include "app/main_window_win.h"
#include "base/text_to_integer.h"
#include "card/model/card_layout.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// A label's left edge stays within what a window position can hold.
constexpr int64_t kMaxEdge = 32627;

// v + step in 32 bits, wrapping as the offset text itself does.
int32_t stepped(int32_t v, int32_t step) {
    return static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(step));
}

} // namespace

void onOffsetSpin(MainWindow& window, OffsetPair pair, int direction) {
    const int32_t v = textToInteger(window.document.card().offset(pair).text);
    int32_t n;
    if (direction == 1) {
        if (v == 30) {
            return;
        }
        n = stepped(v, 1);
    } else {
        if (v == 0) {
            return;
        }
        n = stepped(v, -1);
    }
    const int64_t left = std::clamp<int64_t>(int64_t{offsetBase(pair)} + n, -kMaxEdge, kMaxEdge);
    window.document.moveOffset(pair, std::to_string(n), static_cast<int>(left));
}

void onOffsetTyped(MainWindow& window, OffsetPair pair) {
    window.document.setOffsetText(pair, window.offsetEditOf(pair).text());
}
