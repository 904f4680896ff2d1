// The program's texts are GBK (code page 936): a byte from 0x81 to 0xFE starts a
// two-byte character, whose second byte may be any of 0x40 to 0xFE, '\\' and '|' included.
#pragma once

inline bool isGbkLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}
