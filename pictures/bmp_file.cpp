// The 24-bit BMP file image.
#include "pictures/bmp_file.h"

#include <cstring>
#include <vector>

namespace bmp {

namespace {

// Writes the low byte first, the order every BMP header field is stored in.
void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// Shifts of 0, 8, 16 and 24 write the four bytes, lowest first.
void put32(std::string& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
}

} // namespace

std::string headers24(const Layout24& layout) {
    if (!layout.valid()) {
        return {};
    }
    std::string out;
    // The 14-byte file header and the 40-byte info header together make exactly kPixelOffset
    // bytes.
    out.reserve(kPixelOffset);
    put16(out, 0x4D42); // "BM"
    put32(out, layout.fileSize());
    put16(out, 0);
    put16(out, 0);
    put32(out, kPixelOffset);

    put32(out, kInfoHeaderSize);
    put32(out, static_cast<uint32_t>(layout.width));
    put32(out, static_cast<uint32_t>(layout.height)); // positive: bottom row first
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // BI_RGB
    // The resolution fields and both colour counts follow as zeros.
    put32(out, layout.imageSize());
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    return out;
}

std::string fileImage24(const Layout24& layout, const unsigned char* rows, size_t rowsSize) {
    if (!layout.valid() || rows == nullptr || rowsSize < layout.imageSize()) {
        return {};
    }
    std::string out = headers24(layout);
    // Only imageSize() bytes are copied, even when rowsSize is larger; each row's padding is then
    // zeroed.
    out.append(reinterpret_cast<const char*>(rows), layout.imageSize());
    const size_t used = static_cast<size_t>(layout.width) * 3;
    // For width 5: used is 15, stride is 16, so padding is 1. The stride is never below used, so
    // this does not wrap.
    const size_t padding = layout.stride() - used;
    if (padding > 0) {
        for (int32_t row = 0; row < layout.height; ++row) {
            std::memset(&out[kPixelOffset + static_cast<size_t>(row) * layout.stride() + used], 0, padding);
        }
    }
    return out;
}

std::string fileImage24TopDown(const Layout24& layout, const unsigned char* rows, size_t rowBytes) {
    const size_t used = static_cast<size_t>(layout.width) * 3;
    if (!layout.valid() || rows == nullptr || rowBytes < used) {
        return {};
    }
    std::vector<unsigned char> bottomUp(layout.imageSize(), 0);
    // Top row y goes to slot height-1-y: with height 3, row 0 lands last. Because the buffer
    // starts zeroed, its padding is already zero.
    for (int32_t y = 0; y < layout.height; ++y) {
        std::memcpy(bottomUp.data() + static_cast<size_t>(layout.height - 1 - y) * layout.stride(),
                    rows + static_cast<size_t>(y) * rowBytes, used);
    }
    return fileImage24(layout, bottomUp.data(), bottomUp.size());
}

} // namespace bmp
