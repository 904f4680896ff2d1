// Hand-written: the conversions a table needs before the program's codec takes over.
#include "base/unicode_text.h"

#include <cstdint>

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Encodes one code point in one to four bytes; callers pass at most 0x10FFFF, the largest a
// surrogate pair makes, so four bytes are always enough.
void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The second byte's range carries the rules against overlong forms, surrogates and
        // code points past U+10FFFF (RFC 3629, section 4).
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        // Lead bytes from 0x80 to 0xC1 and from 0xF5 up fall to the else and fail; 0xC0 and 0xC1
        // could only start overlong forms.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // Checked before any following byte is read, so a sequence cut off by the end of the text
        // fails instead of reading past it.
        if (n - i < length) {
            return false;
        }
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < low || second > high) {
            return false;
        }
        for (size_t k = 2; k < length; ++k) {
            if (!isContinuation(static_cast<unsigned char>(bytes[i + k]))) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

std::string utf16leToUtf8(std::string_view bytes) {
    std::string out;
    // Three UTF-8 bytes per unit is enough: a surrogate pair of two units gives only four.
    out.reserve(bytes.size() / 2 * 3);
    const size_t units = bytes.size() / 2;
    // Little-endian: the bytes 0x3D 0xD8 give the unit 0xD83D.
    auto unitAt = [&](size_t k) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[2 * k])) |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[2 * k + 1])) << 8;
    };
    for (size_t k = 0; k < units; ++k) {
        const uint32_t u = unitAt(k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            const uint32_t next = unitAt(k + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // A high surrogate followed by a low one: 0xD83D and 0xDE00 give 0x10000 + (0x3D
                // << 10) + 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
                ++k;
                continue;
            }
        }
        // A lone low surrogate, or a high one not followed by a low one, becomes U+FFFD; the unit
        // after it is then read on its own.
        appendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
    }
    if (bytes.size() % 2 != 0) {
        appendUtf8(out, kReplacement);
    }
    return out;
}
