// textToInteger: pasted full-width digits count as digits.
#include "base/text_to_integer.h"

std::string foldFullWidth(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Any byte from 0x80 up is taken as a pair with the byte after it, whatever that byte is.
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            continue;
        }
        if (i + 1 == n) {
            break; // a lead byte without its trail byte ends the text
        }
        const auto trail = static_cast<unsigned char>(text[++i]);
        if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
            // Lead 0xA3 folds by dropping the high bit of the trail byte: 0xB1 becomes 0x31, the
            // digit '1'.
            out.push_back(static_cast<char>(trail - 0x80));
        } else if (lead == 0xA1 && trail == 0xA1) {
            out.push_back(' ');
        } else if (lead == 0xA1 && trail == 0xAB) {
            out.push_back('~');
        } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
            out.push_back('*');
        } else {
            out.push_back(static_cast<char>(lead));
            out.push_back(static_cast<char>(trail));
        }
    }
    return out;
}

int32_t textToInteger(const std::string& text) {
    const std::string folded = foldFullWidth(text);
    size_t i = 0;
    const size_t n = folded.size();
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // White space is skipped only before the sign; full-width spaces are already ASCII spaces
    // here.
    while (i < n && isSpace(folded[i])) {
        ++i;
    }
    bool negative = false;
    if (i < n && (folded[i] == '+' || folded[i] == '-')) {
        negative = folded[i] == '-';
        ++i;
    }
    // Unsigned arithmetic wraps the way the 32-bit value is meant to.
    uint32_t value = 0;
    // Digits stop at the first other byte, and only one sign is read: "+-3" gives 0.
    for (; i < n && folded[i] >= '0' && folded[i] <= '9'; ++i) {
        value = value * 10u + static_cast<uint32_t>(folded[i] - '0');
    }
    if (negative) {
        // Negates in unsigned arithmetic: "-5" gives 0 - 5 = 0xFFFFFFFB, which casts to -5, and
        // "4294967295" gives 0xFFFFFFFF, which casts to -1.
        value = 0u - value;
    }
    return static_cast<int32_t>(value);
}
