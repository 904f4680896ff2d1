// Image files of a rendered card in each export format, and writing one.
#include "card/encode/card_image_files_win.h"
#include "card/encode/card_encoders.h"
#include "card/encode/png_file.h"
#include "winapi/file_io_win.h"

std::string encodeCardImage(const CardPixels& pixels, ExportFormat format) {
    // Any value other than Jpeg and Bmp is encoded as PNG.
    switch (format) {
    case ExportFormat::Jpeg:
        return encodeCardJpeg(pixels);
    case ExportFormat::Bmp:
        return encodeCardBmp(pixels);
    case ExportFormat::Png:
    default:
        return encodePngFile(pixels);
    }
}

bool writeCardImage(const std::string& path, const CardPixels& card, ExportFormat format) {
    const std::string bytes = encodeCardImage(card, format);
    // An empty encoding counts as failure, and then nothing is written.
    return !bytes.empty() && writeWholeFile(path, bytes);
}
