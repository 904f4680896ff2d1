// The card being edited.
#include "card/model/card_document.h"

namespace {

// An exact comparison, doubles included: any difference in scale or position counts as a change.
bool sameView(const PictureView& a, const PictureView& b) {
    return a.stretched == b.stretched && a.scale == b.scale && a.left == b.left && a.top == b.top;
}

} // namespace

bool CardDocument::setText(CardField field, const std::string& text) {
    std::string& held = card_.texts[static_cast<size_t>(field)];
    if (held == text) {
        return false;
    }
    held = text;
    // The index passed is the field's position in texts; for Text changes this is what
    // CardChange::index carries.
    changed(CardChange::Part::Text, static_cast<size_t>(field));
    return true;
}

bool CardDocument::setFont(FontRow row, const CardFont& font) {
    CardFont& held = card_.fonts[static_cast<size_t>(row)];
    if (held == font) {
        return false;
    }
    held = font;
    changed(CardChange::Part::Font, static_cast<size_t>(row));
    return true;
}

bool CardDocument::setOffsetText(OffsetPair pair, const std::string& text) {
    CardOffset& held = card_.offsets[static_cast<size_t>(pair)];
    if (held.text == text) {
        return false;
    }
    held.text = text;
    changed(CardChange::Part::OffsetText, static_cast<size_t>(pair));
    return true;
}

bool CardDocument::moveOffset(OffsetPair pair, const std::string& text, int left) {
    CardOffset& held = card_.offsets[static_cast<size_t>(pair)];
    // Both values must match to skip. A step that lands on the same place but with new text still
    // counts as an Offset change.
    if (held.text == text && held.left == left) {
        return false;
    }
    held.text = text;
    held.left = left;
    changed(CardChange::Part::Offset, static_cast<size_t>(pair));
    return true;
}

bool CardDocument::setFrame(int camp, int health) {
    if (card_.camp == camp && card_.health == health) {
        return false;
    }
    card_.camp = camp;
    card_.health = health;
    changed(CardChange::Part::Frame);
    return true;
}

bool CardDocument::setPortrait(std::shared_ptr<const std::string> bytes, const std::string& path) {
    CardPortrait& held = card_.portrait;
    // The bytes are compared by pointer, not by content, so the same picture read again into a new
    // buffer counts as new. A framing other than the default also counts, so setting the same
    // picture again resets its framing.
    if (held.bytes == bytes && held.path == path && sameView(held.view, PictureView{})) {
        return false;
    }
    held.bytes = std::move(bytes);
    held.path = path;
    held.view = {};
    changed(CardChange::Part::Portrait);
    return true;
}

bool CardDocument::setFraming(const PictureView& view) {
    if (sameView(card_.portrait.view, view)) {
        return false;
    }
    card_.portrait.view = view;
    changed(CardChange::Part::Framing);
    return true;
}

// Listeners are told even when the new card equals the old one.
void CardDocument::replace(Card card) {
    card_ = std::move(card);
    changed(CardChange::Part::Whole);
}

void CardDocument::changed(CardChange::Part part, size_t index) {
    // The count rises before the listeners run, so a listener that reads revision() sees the
    // change it is being told about.
    ++revision_;
    const CardChange change{part, index};
    for (const Listener& listener : listeners_) {
        listener(change);
    }
}
