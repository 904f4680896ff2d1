// Exporting and copying the card at print quality, through the card's context menu and
// keyboard shortcuts.
#pragma once

#include <windows.h>

#include "card/model/card_model.h"
#include "card/encode/export_format.h"

#include <string>

class MainWindow;

// The card's context menu at a screen point: export at print size, at twice it, copy.
void showCardMenu(MainWindow& window, POINT screen);
// The menu at the card's own place, for the keyboard.
void showCardMenuFromKeyboard(MainWindow& window);
// Asks for a file, renders the card at `size` and writes it in the chosen format.
void exportCardImage(MainWindow& window, CardSize size);
// The print-size card on the clipboard: a 24-bit DIB and a PNG with alpha.
void copyCardImage(MainWindow& window);
