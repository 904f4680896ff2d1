/*
 * Maps the save dialog's filter entries to export formats and gives a file name its format's
 * extension. endsWithNoCase lowercases only the name, so every tail passed to it must already be
 * lowercase.
 */
#include "card/encode/export_format.h"

#include <cctype>

const char* const kExportFilter = "PNG 图片(*.png)|*.png|JPEG 图片(*.jpg)|*.jpg|BMP 图片(*.bmp)|*.bmp";

// Entry 1 and any index out of range, 0 included, give PNG.
ExportFormat exportFormatOfFilter(unsigned index) {
    switch (index) {
    case 2:
        return ExportFormat::Jpeg;
    case 3:
        return ExportFormat::Bmp;
    default:
        return ExportFormat::Png;
    }
}

namespace {

bool endsWithNoCase(const std::string& name, const std::string& tail) {
    if (name.size() <= tail.size()) {
        return false; // a bare ".png" is no name
    }
    const size_t at = name.size() - tail.size();
    for (size_t i = 0; i < tail.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[at + i])) != tail[i]) {
            return false;
        }
    }
    // Not the tail of a folder's name.
    const char before = name[at - 1];
    // For dir\.png the byte before the tail is a backslash, so the tail counts as absent and the
    // extension is added.
    return before != '\\' && before != '/' && before != ':';
}

} // namespace

const char* exportExtension(ExportFormat format) {
    switch (format) {
    case ExportFormat::Jpeg:
        return ".jpg";
    case ExportFormat::Bmp:
        return ".bmp";
    case ExportFormat::Png:
    default:
        return ".png";
    }
}

std::string exportFileName(const std::string& name, ExportFormat format) {
    const char* extension = exportExtension(format);
    const bool has =
        endsWithNoCase(name, extension) || (format == ExportFormat::Jpeg && endsWithNoCase(name, ".jpeg"));
    // Card.PNG stays as it is for PNG; card.jpeg stays as it is for JPEG but becomes card.jpeg.png
    // for PNG.
    return has ? name : name + extension;
}
