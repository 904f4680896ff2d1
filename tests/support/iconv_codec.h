// The program's code page for the native tests and fuzzers, through iconv: GB18030's
// two-byte part is GBK, with the same user-defined area as Windows' code page 936.
#pragma once

#include "base/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <string>

class IconvCodec : public TextCodec {
public:
    std::optional<std::string> toUtf8(std::string_view gbk) const override {
        return convert("GB18030", "UTF-8", gbk, false);
    }
    std::optional<std::string> fromUtf8(std::string_view utf8) const override {
        return convert("UTF-8", "GB18030", utf8, true);
    }

private:
    // GB18030's four-byte forms are not GBK: a result holding one is refused.
    static bool fourByteForm(const std::string& gb) {
        for (size_t i = 0; i + 1 < gb.size(); ++i) {
            const auto lead = static_cast<unsigned char>(gb[i]);
            if (lead >= 0x81) {
                const auto next = static_cast<unsigned char>(gb[i + 1]);
                if (next >= 0x30 && next <= 0x39) {
                    return true;
                }
                ++i;
            }
        }
        return false;
    }
    static std::optional<std::string> convert(const char* from, const char* to, std::string_view in,
                                              bool toGbk) {
        iconv_t cd = iconv_open(to, from);
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            return std::nullopt;
        }
        std::string out(in.size() * 4 + 16, '\0');
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        iconv_close(cd);
        if (r == static_cast<size_t>(-1) || srcLeft != 0) {
            return std::nullopt;
        }
        out.resize(out.size() - dstLeft);
        if (toGbk && fourByteForm(out)) {
            return std::nullopt;
        }
        return out;
    }
};
