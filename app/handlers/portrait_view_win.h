// Panning and zooming the portrait on the card: the wheel, a left-drag, a double-click,
// and the card menu's zoom and restore items.
#pragma once

#include <windows.h>

class MainWindow;

// Zooms by factor about a screen point inside the portrait.
void zoomPortraitAt(MainWindow& window, double factor, POINT screen);
// Zooms by factor about the portrait's centre (the card menu).
void zoomPortrait(MainWindow& window, double factor);
// Moves the picture by (dx, dy) screen pixels inside its box.
void panPortrait(MainWindow& window, int dx, int dy);
// Back to the picture stretched over its box.
void restorePortrait(MainWindow& window);

// The card's mouse gestures, seen before the window under the pointer gets them: the
// wheel over the portrait, a left-drag and a double-click on the card. True when taken.
bool onCardMouse(MainWindow& window, const MSG& msg);
