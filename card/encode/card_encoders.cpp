/*
 * Encodes a rendered card as JPEG or BMP. Each first checks that the pixel count equals width
 * times height, then flattens the picture onto kFlattenBackground, since neither format keeps
 * alpha. The JPEG path, compiled only when TARVOK_HAVE_LIBJPEG is set, runs libjpeg with an error
 * handler that jumps back to encodeCardJpeg; without libjpeg it returns an empty string.
 */
#include "card/encode/card_encoders.h"
#include "pictures/bmp_file.h"

std::string encodeCardBmp(const CardPixels& pixels) {
    const bmp::Layout24 layout{pixels.width, pixels.height};
    if (!layout.valid() ||
        pixels.argb.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height)) {
        return {};
    }
    const std::vector<unsigned char> bgr = flattenToBgr(pixels, kFlattenBackground);
    return bmp::fileImage24TopDown(layout, bgr.data(), static_cast<size_t>(pixels.width) * 3);
}

#if TARVOK_HAVE_LIBJPEG

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error exit, which ends the process, with a jump back to the setjmp in
// encodeCardJpeg.
[[noreturn]] void errorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Kept out of line so that no local of the caller lives across the longjmp.
[[gnu::noinline]] void compressSteps(jpeg_compress_struct& cinfo, const std::vector<unsigned char>& rgb,
                                     int width, int height, int quality, unsigned char** out,
                                     unsigned long* size) {
    jpeg_mem_dest(&cinfo, out, size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // A sampling factor of 1 on every component keeps chroma at full resolution, overriding what
    // jpeg_set_defaults chose just above.
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = static_cast<size_t>(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(rgb.data()) + cinfo.next_scanline * stride;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
}

} // namespace

std::string encodeCardJpeg(const CardPixels& pixels, int quality) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.argb.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height)) {
        return {};
    }
    std::vector<unsigned char> rgb = flattenToBgr(pixels, kFlattenBackground);
    // The flattened bytes come in blue, green, red order; swapping the first and third byte of
    // each triple gives the RGB that in_color_space declares.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        std::swap(rgb[i], rgb[i + 2]);
    }
    jpeg_compress_struct cinfo{};
    ErrorManager errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = errorExit;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    std::string result;
    if (setjmp(errors.jump) == 0) {
        jpeg_create_compress(&cinfo);
        compressSteps(cinfo, rgb, pixels.width, pixels.height, quality, &out, &size);
        // Reached only when no error jumped out; after a jump, result stays empty.
        result.assign(reinterpret_cast<const char*>(out), size);
    }
    jpeg_destroy_compress(&cinfo);
    // jpeg_mem_dest allocated the buffer with malloc, so it is freed here on success and failure
    // alike, after the compressor is destroyed.
    std::free(out);
    return result;
}

#else

std::string encodeCardJpeg(const CardPixels&, int) {
    return {};
}

#endif
