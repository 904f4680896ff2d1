// The program's codec for native tests and fuzzers, through glibc's iconv: GB18030's
// two-byte part is GBK with the user-defined area mapped as code page 936 maps it; its
// four-byte forms are not GBK and count as failures both ways. One thread at a time: the
// two conversion descriptors are opened once and kept.
#pragma once

#include "base/text_codec.h"

#include <iconv.h>

#include <cerrno>

class IconvCodec : public TextCodec {
public:
    IconvCodec() : toUtf8_(iconv_open("UTF-8", "GB18030")), fromUtf8_(iconv_open("GB18030", "UTF-8")) {}
    ~IconvCodec() override {
        for (iconv_t cd : {toUtf8_, fromUtf8_}) {
            if (cd != kNone) {
                iconv_close(cd);
            }
        }
    }
    IconvCodec(const IconvCodec&) = delete;
    IconvCodec& operator=(const IconvCodec&) = delete;

    std::optional<std::string> toUtf8(std::string_view gbk) const override {
        if (hasFourByteForm(gbk)) {
            return std::nullopt;
        }
        return convert(toUtf8_, gbk);
    }
    std::optional<std::string> fromUtf8(std::string_view utf8) const override {
        std::optional<std::string> out = convert(fromUtf8_, utf8);
        if (out && hasFourByteForm(*out)) {
            return std::nullopt;
        }
        return out;
    }

private:
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    // A lead byte followed by a digit starts a four-byte GB18030 sequence.
    static bool hasFourByteForm(std::string_view text) {
        for (size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
                const auto next = static_cast<unsigned char>(text[i + 1]);
                if (next >= '0' && next <= '9') {
                    return true;
                }
                ++i;
            }
        }
        return false;
    }

    static std::optional<std::string> convert(iconv_t cd, std::string_view in) {
        if (cd == kNone) {
            return std::nullopt;
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // a fresh start
        std::string out(in.size() * 2 + 16, '\0');
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        char* outPtr = out.data();
        size_t outLeft = out.size();
        bool ok = true;
        while (inLeft > 0) {
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {
                continue;
            }
            if (errno != E2BIG) {
                ok = false;
                break;
            }
            const size_t used = out.size() - outLeft;
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
        }
        if (!ok) {
            return std::nullopt;
        }
        out.resize(out.size() - outLeft);
        return out;
    }

    iconv_t toUtf8_, fromUtf8_;
};
