// The main window's controls as views of the card being edited: each change of the card
// reaches the controls that show it. Nothing is read back from them.
#pragma once

#include "card/model/card_document.h"

class MainWindow;

class CardViews {
public:
    explicit CardViews(MainWindow& window) : window_(window) {}
    CardViews(const CardViews&) = delete;
    CardViews& operator=(const CardViews&) = delete;

    void show(const CardChange& change);
    // The frame of the card's camp and health on the canvas, the card composed at once.
    void showFrame();

private:
    // A text on its label; with the edit box too when the text did not come from it.
    void showText(CardField field, bool inEditBox);
    void showFont(FontRow row);
    void showOffset(OffsetPair pair);
    void showPortrait();
    void showFraming();
    void showWhole();

    MainWindow& window_;
};
