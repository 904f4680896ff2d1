// Image files of a rendered card in each export format, and writing one.
#pragma once

#include "card/encode/export_format.h"
#include "card/model/card_model.h"

#include <string>

// The card encoded in the format; empty on failure.
std::string encodeCardImage(const CardPixels& card, ExportFormat format);

// Encodes the card in the format and writes it as the card's save writes its file (a
// temporary file, then the move): false on failure, and an existing file stays as it was.
bool writeCardImage(const std::string& path, const CardPixels& card, ExportFormat format);
