// The font dialog of CommonDlg: the system's font chooser, remembering the last accepted font.
#include "controls/controls_win.h"
#include "card/model/font_spec.h"
#include "winapi/display_win.h"

#include <commdlg.h>

#include <cstring>

// Starts from a zeroed LOGFONT, so an empty name leaves the face blank, a size of 0 leaves
// lfHeight 0, and weight 0 stays unless bold is set.
bool CommonDlg::showFontDialog(HWND owner) {
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    if (font.bold) {
        lf.lfWeight = FW_BOLD;
    }
    lf.lfItalic = font.italic;
    lf.lfUnderline = font.underline;
    lf.lfStrikeOut = font.strikeout;
    if (!font.name.empty()) {
        lstrcpynA(lf.lfFaceName, font.name.c_str(), LF_FACESIZE);
    }
    if (font.size != 0) {
        // Points become pixels at the screen's vertical DPI: 10 pt at 96 dpi is 10 × 96 / 72 ≈ 13
        // pixels. The negative sign requests character height rather than cell height.
        lf.lfHeight = -fontspec::mulDiv(font.size, screenDpiY(), 72);
    }

    CHOOSEFONTA cf;
    std::memset(&cf, 0, sizeof cf);
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = owner;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    cf.rgbColors = font.colour;
    if (!ChooseFontA(&cf)) {
        return false;
    }
    font.colour = cf.rgbColors;
    // Only a weight of FW_BOLD (700) or more counts as bold, so a semibold 600 reads back as not
    // bold.
    font.bold = lf.lfWeight >= FW_BOLD;
    font.italic = lf.lfItalic != 0;
    font.strikeout = lf.lfStrikeOut != 0;
    font.underline = lf.lfUnderline != 0;
    font.name.assign(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    // The chosen pixel height is turned back into points at the same DPI used to set it.
    font.size = fontspec::sizeFromHeight(lf.lfHeight, screenDpiY());
    return true;
}
