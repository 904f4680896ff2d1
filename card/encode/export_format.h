// The kinds of file a card is exported as, and the name it is written under.
#pragma once

#include <string>

enum class ExportFormat { Png, Jpeg, Bmp };

// The save dialog's filter, in the order of its entries ("description|pattern|...").
extern const char* const kExportFilter;
// The format of the dialog's filter entry (1-based, as the dialog reports it); the first
// entry for anything out of range.
ExportFormat exportFormatOfFilter(unsigned index);
// The format's own extension: ".png", ".jpg" or ".bmp".
const char* exportExtension(ExportFormat format);
// name with the format's extension added when it does not already end in it (letters in
// any case; ".jpeg" counts for JPEG).
std::string exportFileName(const std::string& name, ExportFormat format);
