// A decoded picture with straight (not premultiplied) alpha: blue, green, red, alpha
// bytes, top row first, no padding. The BMP, icon and GIF decoders write it; the Windows
// side lays it over the box's background into the bitmap it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

struct BgraPixels {
    int width = 0, height = 0;
    std::vector<unsigned char> bytes;

    // width × height fully transparent pixels; false when the memory is not there.
    bool allocate(int w, int h) {
        try {
            bytes.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
        } catch (const std::bad_alloc&) {
            bytes.clear();
            return false;
        }
        width = w;
        height = h;
        return true;
    }
    unsigned char* row(int y) {
        return bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    }
    const unsigned char* row(int y) const {
        return bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    }
    // 0xAARRGGBB
    uint32_t argb(int x, int y) const {
        const unsigned char* p = row(y) + 4 * static_cast<size_t>(x);
        return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
    void set(int x, int y, unsigned r, unsigned g, unsigned b, unsigned a = 255) {
        unsigned char* p = row(y) + 4 * static_cast<size_t>(x);
        p[0] = static_cast<unsigned char>(b);
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(r);
        p[3] = static_cast<unsigned char>(a);
    }
};
