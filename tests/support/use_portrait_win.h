// A picture as the card's portrait, the way choosing it in the open dialog sets it.
#pragma once

#include "app/handlers/handlers_win.h"
#include "app/main_window_win.h"

#include <memory>
#include <string>

// The bytes become the card's portrait and the card is composed again.
inline void usePortrait(MainWindow& w, std::string bytes, const std::string& path = "") {
    w.document.setPortrait(std::make_shared<const std::string>(std::move(bytes)), path);
    applyFrame(w);
}

// Bytes for a picture box to hold.
inline std::shared_ptr<const std::string> sharedBytes(std::string bytes) {
    return std::make_shared<const std::string>(std::move(bytes));
}
