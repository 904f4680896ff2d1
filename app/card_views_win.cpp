// The main window's controls as views of the card being edited.
#include "app/card_views_win.h"

#include "app/main_window_win.h"
#include "app/shell_win.h"
#include "card/model/card_layout.h"
#include "card/model/font_spec.h"
#include "card/render/frame_images_win.h"
#include "truecolour/true_colour_panel_win.h"
#include "winapi/repaint_win.h"

namespace {

constexpr int kStretch = 1;

const Card& cardOf(MainWindow& w) {
    return w.document.card();
}

// The part of the picture the card's framing shows, as the renderer takes it.
PictureRegion shownPart(MainWindow& w) {
    return viewRegion(cardOf(w).portrait.view, w.portraitBox.naturalSize(),
                      {kPortraitBox.width, kPortraitBox.height});
}

} // namespace

void CardViews::show(const CardChange& change) {
    switch (change.part) {
    case CardChange::Part::Text:
        showText(static_cast<CardField>(change.index), false);
        break;
    case CardChange::Part::Font:
        showFont(static_cast<FontRow>(change.index));
        break;
    case CardChange::Part::OffsetText:
        break; // the box it was typed in shows it; its label moves at the next step
    case CardChange::Part::Offset:
        showOffset(static_cast<OffsetPair>(change.index));
        break;
    case CardChange::Part::Frame:
        showFrame();
        break;
    case CardChange::Part::Portrait:
        showPortrait();
        break;
    case CardChange::Part::Framing:
        showFraming();
        break;
    case CardChange::Part::Whole:
        showWhole();
        break;
    }
}

void CardViews::showText(CardField field, bool inEditBox) {
    const std::string& text = cardOf(window_).text(field);
    if (inEditBox) {
        window_.editOf(field).setText(text); // its change notice finds the card as it is
    }
    window_.labelOf(field).setText(text);
}

void CardViews::showFont(FontRow row) {
    const CardFont& font = cardOf(window_).font(row);
    const std::string record = fontRecordOf(font);
    for (const LabelLayout& l : cardLabels()) {
        if (l.fontRow == row) {
            window_.labelOf(l.field).setFont(record);
        }
    }
    window_.fontButtonOf(row).setCaption(fontCaption(font));
}

void CardViews::showOffset(OffsetPair pair) {
    const CardOffset& offset = cardOf(window_).offset(pair);
    window_.offsetEditOf(pair).setText(offset.text);
    window_.labelOf(movedField(pair)).setLeft(offset.left);
}

void CardViews::showFrame() {
    const Card& card = cardOf(window_);
    const std::optional<FrameImage> frame = frameImage(card.camp, card.health);
    if (!frame || !framePanel) {
        return;
    }
    framePanel->setBackImageFromBytes(*frame);
    framePanel->setBackType(kStretch);
    // The card at once, bottom first, as a label's refresh paints its strip: what the
    // panel invalidated is painted and validated here rather than window by window from
    // the queue, each a round trip to Wine's server.
    RECT r{};
    GetWindowRect(window_.cardCanvas.hwnd(), &r);
    repaintScreenArea(window_.cardCanvas.hwnd(), r);
}

void CardViews::showPortrait() {
    const CardPortrait& portrait = cardOf(window_).portrait;
    // A pasted picture is already decoded and shown by the box: only a new one is decoded.
    if (!window_.portraitBox.holds(portrait.bytes)) {
        window_.portraitBox.setPicture(portrait.bytes);
    }
    window_.picturePathEdit.setText(portrait.path);
}

void CardViews::showFraming() {
    PicBox& box = window_.portraitBox;
    box.setRegion(shownPart(window_));
    RECT r{};
    GetWindowRect(box.hwnd(), &r);
    repaintScreenArea(box.hwnd(), r);
}

void CardViews::showWhole() {
    const Card& card = cardOf(window_);
    // A new portrait decodes on a thread of its own while the controls take the rest.
    if (!window_.portraitBox.holds(card.portrait.bytes)) {
        window_.portraitBox.decodeAhead(card.portrait.bytes);
    }
    // The labels take their texts, fonts and places quietly: the card is repainted once,
    // whole, when its frame is shown below.
    for (size_t f = 0; f < kCardFields; ++f) {
        window_.labelOf(static_cast<CardField>(f)).holdRefresh(true);
    }
    for (size_t f = 0; f < kCardFields; ++f) {
        showText(static_cast<CardField>(f), true);
    }
    for (size_t r = 0; r < kFontRows; ++r) {
        showFont(static_cast<FontRow>(r));
    }
    for (size_t p = 0; p < kOffsetPairs; ++p) {
        showOffset(static_cast<OffsetPair>(p));
    }
    for (size_t f = 0; f < kCardFields; ++f) {
        window_.labelOf(static_cast<CardField>(f)).holdRefresh(false);
    }
    window_.campCombo.setSelectionIndex(card.camp);
    window_.healthCombo.setSelectionIndex(card.health);
    showPortrait();
    window_.portraitBox.setRegion(shownPart(window_));
    showFrame();
}
