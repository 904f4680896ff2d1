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
