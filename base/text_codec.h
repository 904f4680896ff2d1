// The program's texts are byte strings in its ANSI code page (GBK); files made for other
// programs (card sources, tables) hold UTF-8. A codec converts between the two; Windows'
// own code page 936 is the one the program uses (winapi/code_page_win.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

class TextCodec {
public:
    virtual ~TextCodec() = default;
    // GBK to UTF-8; nullopt when the bytes are not GBK.
    virtual std::optional<std::string> toUtf8(std::string_view gbk) const = 0;
    // UTF-8 to GBK; nullopt when the bytes are not UTF-8 or a character has no GBK form.
    virtual std::optional<std::string> fromUtf8(std::string_view utf8) const = 0;
};
