// The sample cards every test and bench fills a card with (tests/data/sample-cards.json,
// our own invention), their texts in the program's code page.
#pragma once

#include <windows.h>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

extern "C" const char sampleCardsJson[], sampleCardsJson_end[];

namespace sample_cards {

struct Card {
    std::string id;
    std::string title, name, skill1Name, skill1Note, skill2Name, skill2Note;
};

// UTF-8 to the ANSI code page, as the program's texts are held.
inline std::string ansiOf(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    const int m = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string ansi(static_cast<size_t>(m), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(), m, nullptr,
                        nullptr);
    return ansi;
}

inline const std::vector<Card>& all() {
    static const std::vector<Card> cards = [] {
        const auto data = nlohmann::json::parse(sampleCardsJson, sampleCardsJson_end);
        std::vector<Card> out;
        for (const auto& c : data.at("cards")) {
            const auto text = [&](const char* key) { return ansiOf(c.at(key).get<std::string>()); };
            out.push_back({c.at("id").get<std::string>(), text("title"), text("name"), text("skill1Name"),
                           text("skill1Note"), text("skill2Name"), text("skill2Note")});
        }
        return out;
    }();
    return cards;
}

inline const Card& byId(const std::string& id) {
    for (const Card& c : all()) {
        if (c.id == id) {
            return c;
        }
    }
    throw std::out_of_range("no sample card " + id);
}

// The card's six texts typed into a window's edit boxes (the main window's, by their names).
template <typename Window> void typeInto(Window& w, const Card& c) {
    w.titleEdit.setText(c.title);
    w.nameEdit.setText(c.name);
    w.skill1NameEdit.setText(c.skill1Name);
    w.skill1NoteEdit.setText(c.skill1Note);
    w.skill2NameEdit.setText(c.skill2Name);
    w.skill2NoteEdit.setText(c.skill2Note);
}

// A short name, a two-line note and a long note that wraps.
inline const Card& lamplighter() {
    return byId("lamplighter");
}
// A Chinese note that wraps and a Latin note that wraps at spaces.
inline const Card& ironsmith() {
    return byId("ironsmith");
}
// Characters of GBK outside GB2312, and one of the user-defined area.
inline const Card& emberrider() {
    return byId("emberrider");
}

} // namespace sample_cards
