// The card being edited: the one store of the card, changed only through its operations,
// each of which tells the views that show it what changed.
#pragma once

#include "card/model/card.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a change touched: one text, one font row, an offset's text as typed, an offset
// stepped (its text and its label's place), the frame (camp and health), the portrait (a
// new picture) or its framing; Whole for a card put in place at once.
struct CardChange {
    enum class Part { Text, Font, OffsetText, Offset, Frame, Portrait, Framing, Whole };
    Part part = Part::Whole;
    size_t index = 0; // the field, font row or offset pair
};

class CardDocument {
public:
    CardDocument() : card_(defaultCard()) {}
    CardDocument(const CardDocument&) = delete;
    CardDocument& operator=(const CardDocument&) = delete;

    const Card& card() const { return card_; }
    // Counts the changes made so far: a copy taken at one count is the card at that count.
    uint64_t revision() const { return revision_; }

    // Each returns whether the card changed; an equal value changes nothing and tells no one.
    bool setText(CardField field, const std::string& text);
    bool setFont(FontRow row, const CardFont& font);
    // The offset box's text as typed: the label stays where it is.
    bool setOffsetText(OffsetPair pair, const std::string& text);
    // An offset stepped: the box's new text and the label's new left edge.
    bool moveOffset(OffsetPair pair, const std::string& text, int left);
    bool setFrame(int camp, int health);
    // A new picture (or none) starts stretched over its box.
    bool setPortrait(std::shared_ptr<const std::string> bytes, const std::string& path);
    bool setFraming(const PictureView& view);
    // Puts a whole card in place (opened from a file, recovered).
    void replace(Card card);

    using Listener = std::function<void(const CardChange&)>;
    // Listeners are told after each change, in the order they were added.
    void listen(Listener listener) { listeners_.push_back(std::move(listener)); }

private:
    void changed(CardChange::Part part, size_t index = 0);

    Card card_;
    uint64_t revision_ = 0;
    std::vector<Listener> listeners_;
};
