// The program's code page (936, GBK) as Windows maps it, the user-defined area included.
#pragma once

#include "base/text_codec.h"

class CodePage936 : public TextCodec {
public:
    std::optional<std::string> toUtf8(std::string_view gbk) const override;
    std::optional<std::string> fromUtf8(std::string_view utf8) const override;
};

// The one codec of the program.
const TextCodec& programCodec();

// The program's text as UTF-16, for the wide functions (an invalid byte becomes U+FFFD).
std::wstring wideFromGbk(std::string_view gbk);
// UTF-16 in the program's code page; nullopt when a character has no GBK form.
std::optional<std::string> gbkFromWide(std::wstring_view wide);
