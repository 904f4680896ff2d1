// A list of the last few files used, most recent first, kept as text between runs.
#pragma once

#include <string>
#include <vector>

class RecentList {
public:
    explicit RecentList(size_t most) : most_(most) {}

    const std::vector<std::string>& items() const { return items_; }
    // Puts the item first; the same item further down goes, and the list keeps `most`.
    void add(const std::string& item);
    void remove(const std::string& item);

    // One item a line (UTF-8, as the caller gives them). Reading takes whole lines only, the
    // first `most` non-empty ones, and ignores anything past a sane length.
    std::string text() const;
    void readText(const std::string& text);

private:
    size_t most_;
    std::vector<std::string> items_;
};

// Whether two file paths name the same file as Windows compares names: ASCII letters in
// any case, '/' and '\' alike.
bool samePath(const std::string& a, const std::string& b);
