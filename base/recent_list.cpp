// A list of the last few files used.
#include "base/recent_list.h"

#include <algorithm>

namespace {

constexpr size_t kMostLine = 4096;

// Folds ASCII capitals to lower case and '/' to '\' byte by byte; bytes from 0x80 up pass
// unchanged.
char folded(char c) {
    if (c >= 'A' && c <= 'Z') {
        return static_cast<char>(c - 'A' + 'a');
    }
    return c == '/' ? '\\' : c;
}

} // namespace

bool samePath(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return folded(x) == folded(y); });
}

void RecentList::add(const std::string& item) {
    // Removing first moves an entry already listed to the front instead of listing it twice; the
    // resize then drops the oldest, so with most 0 the list stays empty.
    remove(item);
    items_.insert(items_.begin(), item);
    if (items_.size() > most_) {
        items_.resize(most_);
    }
}

void RecentList::remove(const std::string& item) {
    items_.erase(
        std::remove_if(items_.begin(), items_.end(), [&](const std::string& i) { return samePath(i, item); }),
        items_.end());
}

std::string RecentList::text() const {
    std::string out;
    for (const std::string& i : items_) {
        out += i + "\n";
    }
    return out;
}

void RecentList::readText(const std::string& text) {
    items_.clear();
    size_t at = 0;
    while (at < text.size() && items_.size() < most_) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A line that is empty, over 4096 bytes or holding a NUL is skipped and does not count
        // toward most; a line samePath matches to an earlier one is skipped too.
        const bool sound = !line.empty() && line.size() <= kMostLine && line.find('\0') == std::string::npos;
        if (sound && std::none_of(items_.begin(), items_.end(),
                                  [&](const std::string& i) { return samePath(i, line); })) {
            items_.push_back(line);
        }
        // Steps over the newline; after the last line this goes past text.size() and ends the
        // loop.
        at = end + 1;
    }
}
