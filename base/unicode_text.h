// UTF-8 and UTF-16 as files made by other programs hold them (tables saved by Excel or WPS).
#pragma once

#include <string>
#include <string_view>

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, no cut-off
// sequence.
bool isValidUtf8(std::string_view bytes);

// UTF-16LE bytes (without their byte-order mark) to UTF-8. An unpaired surrogate and an odd
// last byte become U+FFFD, so that what cannot be read shows as such rather than vanishing.
std::string utf16leToUtf8(std::string_view bytes);
