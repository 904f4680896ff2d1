/*
 * Turns table cells into GBK file names that Windows accepts and hands out each name at most once
 * per set. safeFileName walks the text one GBK character at a time, replaces bytes Windows
 * forbids, trims trailing dots and spaces, cuts the length and puts '_' before a device name.
 * OutputNames::take falls back from the file-name cell to the name cell to the row number. It
 * stores each chosen name in upper-case folded form, so names differing only in case collide.
 */
#include "batch/output_names.h"

#include "base/gbk_text.h"

#include <array>
#include <cctype>
#include <cstring>

namespace {

bool isForbidden(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == 0xFF || std::strchr("\\/:*?\"<>|", c) != nullptr;
}

// end moves past every character that is not a single-byte dot or space, so "ab. ." gives "ab";
// two-byte characters are never trimmed.
std::string withoutTrailingDotsAndSpaces(std::string_view name) {
    size_t end = 0;
    for (size_t at = 0; at < name.size();) {
        const size_t length = gbkCharLength(name, at);
        const bool trims = length == 1 && (name[at] == '.' || name[at] == ' ');
        at += length;
        if (!trims) {
            end = at;
        }
    }
    return std::string(name.substr(0, end));
}

// GBK's letters that have a case: full-width Latin, Greek, Cyrillic and Roman numerals;
// lower-case trail bytes first..last map to upper-case ones by adding delta.
struct CasePair {
    unsigned char lead, first, last;
    int delta;
};
constexpr std::array<CasePair, 4> kGbkCases = {{
    {0xA3, 0xE1, 0xFA, -0x20}, // ａ-ｚ
    {0xA6, 0xC1, 0xD8, -0x20}, // α-ω
    {0xA7, 0xD1, 0xF1, -0x30}, // а-я
    {0xA2, 0xA1, 0xAA, 0x50},  // ⅰ-ⅹ
}};

// The name as Windows compares names: letters in upper case, each character whole.
std::string folded(std::string_view name) {
    std::string out(name);
    for (size_t at = 0; at < out.size();) {
        const size_t length = gbkCharLength(out, at);
        if (length == 1) {
            out[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[at])));
        } else {
            const auto lead = static_cast<unsigned char>(out[at]);
            const auto trail = static_cast<unsigned char>(out[at + 1]);
            for (const CasePair& p : kGbkCases) {
                if (lead == p.lead && trail >= p.first && trail <= p.last) {
                    out[at + 1] = static_cast<char>(trail + p.delta);
                }
            }
        }
        at += length;
    }
    return out;
}

} // namespace

bool isReservedDeviceName(std::string_view name) {
    // Only the part before the first dot, with trailing spaces dropped, is tested, so "nul .txt"
    // counts as NUL.
    std::string base(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') {
        base.pop_back();
    }
    for (char& c : base) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") {
        return true;
    }
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '0' && base[3] <= '9';
}

std::string safeFileName(std::string_view gbk) {
    std::string out;
    for (size_t at = 0; at < gbk.size();) {
        const size_t length = gbkCharLength(gbk, at);
        const auto c = static_cast<unsigned char>(gbk[at]);
        if (length == 2) {
            out.append(gbk.substr(at, 2));
        } else {
            // A lead byte without its trail byte is no character either.
            out.push_back(isForbidden(c) || isGbkLeadByte(c) ? '_' : static_cast<char>(c));
        }
        at += length;
    }
    // The name is cut before the device-name check; the added '_' can push it over the limit, so
    // it is cut and trimmed again.
    out = withoutTrailingDotsAndSpaces(gbkPrefix(out, kMaxOutputNameBytes));
    if (!out.empty() && isReservedDeviceName(out)) {
        out = withoutTrailingDotsAndSpaces(gbkPrefix("_" + out, kMaxOutputNameBytes));
    }
    return out;
}

bool OutputNames::taken(const std::string& name) const {
    return taken_.count(folded(name)) != 0;
}

std::string OutputNames::take(const std::optional<std::string>& fileName,
                              const std::optional<std::string>& name, int row) {
    std::string base = safeFileName(fileName.value_or(std::string()));
    if (base.empty()) {
        base = safeFileName(name.value_or(std::string()));
    }
    if (base.empty()) {
        base = std::to_string(row);
    }
    std::string chosen = base;
    // Tries " (2)", " (3)" and so on until the folded form is free: "Card" followed by "card"
    // gives "card (2)".
    for (int n = 2; taken(chosen); ++n) {
        chosen = base + " (" + std::to_string(n) + ")";
    }
    taken_.insert(folded(chosen));
    return chosen;
}
