// FontSpec reads and writes on a label's LOGFONTA; fields it does not name are carried over.
#include "app/handlers/font_spec_win.h"
#include "card/model/font_spec.h"
#include "winapi/display_win.h"

#include <cstring>

// Every setter reads the whole record, changes one field through the lambda and hands the record
// back, so fields not named carry over and each setter call is one setFont.
template <typename Change> void FontSpec::write(Change change) {
    LOGFONTA lf = label_.fontRecord();
    change(lf);
    label_.setFont(lf);
}

int FontSpec::angle() const {
    return label_.fontRecord().lfOrientation;
}

void FontSpec::setAngle(int tenthsOfDegree) {
    // Escapement and orientation get the same normalised angle, so the baseline and the glyphs
    // turn together; angle() reads orientation.
    write(
        [&](LOGFONTA& lf) { lf.lfEscapement = lf.lfOrientation = fontspec::normaliseAngle(tenthsOfDegree); });
}

bool FontSpec::bold() const {
    // True from FW_BOLD (700) up, while setBold(false) writes FW_DONTCARE (0), so a weight of 600
    // reads as not bold.
    return label_.fontRecord().lfWeight >= FW_BOLD;
}

void FontSpec::setBold(bool bold) {
    write([&](LOGFONTA& lf) { lf.lfWeight = bold ? FW_BOLD : FW_DONTCARE; });
}

bool FontSpec::italic() const {
    return label_.fontRecord().lfItalic != 0;
}

void FontSpec::setItalic(bool italic) {
    write([&](LOGFONTA& lf) { lf.lfItalic = italic; });
}

bool FontSpec::strikeout() const {
    return label_.fontRecord().lfStrikeOut != 0;
}

void FontSpec::setStrikeout(bool strikeout) {
    write([&](LOGFONTA& lf) { lf.lfStrikeOut = strikeout; });
}

bool FontSpec::underline() const {
    return label_.fontRecord().lfUnderline != 0;
}

void FontSpec::setUnderline(bool underline) {
    write([&](LOGFONTA& lf) { lf.lfUnderline = underline; });
}

int FontSpec::size() const {
    // Converted through the current screen DPI on each read and write, so points round-trip only
    // while that DPI stays the same.
    return fontspec::sizeFromHeight(label_.fontRecord().lfHeight, screenDpiY());
}

void FontSpec::setSize(int points) {
    write([&](LOGFONTA& lf) { lf.lfHeight = fontspec::heightFromSize(points, screenDpiY()); });
}

std::string FontSpec::name() const {
    const LOGFONTA lf = label_.fontRecord();
    // A record from outside may lack its terminator.
    return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
}

void FontSpec::setName(const std::string& name) {
    write([&](LOGFONTA& lf) {
        const std::string stored = fontspec::storedFaceName(name);
        // Zeroed first so that a shorter name leaves none of the previous name's characters
        // behind.
        std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        std::memcpy(lf.lfFaceName, stored.data(), stored.size());
    });
}
