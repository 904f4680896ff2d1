/*
 * Resamples a rectangle of a 3- or 4-channel picture to a requested size with stb_image_resize,
 * whose implementation is compiled here as static functions with its warnings silenced, then packs
 * each pixel into one 32-bit ARGB word. The region arrives as fractions of the source, is clamped
 * to 0..1 and is handed to the library as its s0, t0, s1, t1 sub-rectangle. Every rejected input
 * and every failure of the library returns a default, empty CardPixels, so callers can test the
 * result's size instead of a separate flag.
 */
#include "card/render/resample.h"

#include <algorithm>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>
#pragma GCC diagnostic pop

CardPixels resampleTo(const PixelView& source, int width, int height, const PictureRegion& region) {
    CardPixels out;
    // Null bytes, a non-positive size on either side, or a channel count other than 3 or 4 returns
    // the empty result before any work.
    if (!source.bytes || source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0 ||
        (source.channels != 3 && source.channels != 4)) {
        return out;
    }
    // Each edge is clamped on its own, so a left of -0.2 becomes 0 and a right of 1.5 becomes 1.
    const float s0 = static_cast<float>(std::clamp(region.left, 0.0, 1.0));
    const float t0 = static_cast<float>(std::clamp(region.top, 0.0, 1.0));
    const float s1 = static_cast<float>(std::clamp(region.right, 0.0, 1.0));
    const float t1 = static_cast<float>(std::clamp(region.bottom, 0.0, 1.0));
    // An inverted or zero-width region (left 0.5, right 0.5) is rejected. The negated form also
    // rejects a NaN edge, which clamp passes through and which fails every comparison.
    if (!(s1 > s0) || !(t1 > t0)) {
        return out;
    }
    // Multiplied in size_t so that a large width times height cannot overflow int.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<unsigned char> bytes(count * static_cast<size_t>(source.channels));
    // The output rows are packed tightly, width × channels bytes each. With no alpha channel named
    // and a linear colour space, every channel, alpha included, is filtered alike. This suits
    // premultiplied input and avoids any sRGB conversion.
    const int done = stbir_resize_region(
        source.bytes, source.width, source.height, static_cast<int>(source.strideBytes), bytes.data(), width,
        height, width * source.channels, STBIR_TYPE_UINT8, source.channels, STBIR_ALPHA_CHANNEL_NONE, 0,
        STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT, STBIR_FILTER_DEFAULT,
        STBIR_COLORSPACE_LINEAR, nullptr, s0, t0, s1, t1);
    // A zero return from the library leaves `out` empty even though `bytes` was allocated.
    if (!done) {
        return out;
    }
    out.width = width;
    out.height = height;
    out.argb.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = bytes.data() + i * static_cast<size_t>(source.channels);
        if (source.channels == 3) {
            // The source bytes are blue, green, red. Red goes to bits 16-23 and blue to bits 0-7
            // under an opaque alpha, so the bytes 10, 20, 30 become 0xFF1E140A.
            out.argb[i] = 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
        } else {
            // The filters overshoot at sharp edges; a colour never exceeds its alpha.
            const uint32_t a = p[3];
            // Each colour is capped at its alpha, so with alpha 128 an overshot red of 140 is
            // stored as 128 and the pixel stays validly premultiplied.
            out.argb[i] = a << 24 | std::min<uint32_t>(p[2], a) << 16 | std::min<uint32_t>(p[1], a) << 8 |
                          std::min<uint32_t>(p[0], a);
        }
    }
    return out;
}
