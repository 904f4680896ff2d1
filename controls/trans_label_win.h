// TransLabel: a transparent text label on the card. It draws only its text, straight
// over whatever the card shows beneath it, and repaints everything under itself on change.
#pragma once

#include "card/model/card.h"
#include "card/render/label_text_win.h"
#include "winapi/window_base_win.h"

#include <string>
#include <vector>

class TransLabel : public SelfPaintedWindow {
public:
    // The settings it is made with; the effect and the alignments are clamped.
    struct Args {
        HWND parent = nullptr;
        CardRect place;
        std::string font; // the 60 bytes of a font record; any other length is the default GUI font
        COLORREF textColour = 0;
        int effect = 0;
        int horizontalAlignment = 0;
        int verticalAlignment = 1;
        bool wordWrap = false;
        int dpi = kCardDpi; // the display's: place and text scale from the card's own
    };

    bool create(const Args& args);

    // The text and the font change with the card; each assignment runs refreshLabelArea.
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& font() const { return font_; }
    void setFont(const std::string& record);
    int effect() const { return effect_; }
    COLORREF textColour() const { return textColour_; }
    int horizontalAlignment() const { return horizontalAlignment_; }
    int verticalAlignment() const { return verticalAlignment_; }
    bool wordWrap() const { return wordWrap_; }

    // The left edge on the card, in the card's own coordinates; moving clamps to +-32627.
    int left() const { return place_.x; }
    void setLeft(int x);
    // Shows the label on a display of `dpi`: its place and its text scaled from the card's
    // own, the wrapped lines kept where the card's own size breaks them.
    void setScale(int dpi);
    int dpi() const { return dpi_; }

    // Draws the text into dc over what is there (the label's client rectangle).
    void paintLabel(HDC dc) const;
    // Everything the card renderer needs to draw the label's text; rect is the label's
    // place on the card, in the card's own coordinates.
    CardText look() const;
    void paint(HDC dc) const override { paintLabel(dc); }
    // Repaints, bottom first, everything beneath the label, then queues the label's own paint.
    void refreshLabelArea();
    // While held, changes are stored and drawn by the caller's one repaint of what lies
    // beneath and the label, not each on its own (a whole card put in place at once).
    void holdRefresh(bool hold) { refreshHeld_ = hold; }

protected:
    // Repaints, bottom first, everything under the screen rectangle s, then the label.
    void refreshScreenArea(const RECT& s);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Moves the window to the label's place at its scale.
    void moveToPlace(UINT flags);
    // The lines a wrapped text shows in, kept while text, font and place stay.
    const std::vector<std::string>& ownLinesOf(const CardText& look) const;

    CardRect place_;
    int dpi_ = kCardDpi;
    mutable std::vector<std::string> lines_;
    mutable std::string linesOf_; // the text, font and size the lines are of
    std::string text_;
    int effect_ = 0;
    std::string font_;
    COLORREF textColour_ = 0;
    int horizontalAlignment_ = 0;
    int verticalAlignment_ = 0;
    bool wordWrap_ = false;
    RECT beforeMove_{}; // the window rectangle before the move in progress
    bool refreshHeld_ = false;
};
