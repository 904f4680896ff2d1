// Font pickers: the four font buttons and their captions.
#include "app/handlers/handlers_win.h"
#include "app/main_window_win.h"
#include "card/model/font_spec.h"

void onFontButtonClicked(MainWindow& window, FontRow row) {
    if (!window.fontDialog.show(window.hwnd())) {
        return;
    }
    const CommonDlg::FontState& chosen = window.fontDialog.font;
    // One write per field, in this order; the angle and the colour stay as they are.
    CardFont font = window.document.card().font(row);
    FontSpec spec(font);
    spec.setName(chosen.name);
    spec.setBold(chosen.bold);
    spec.setItalic(chosen.italic);
    spec.setStrikeout(chosen.strikeout);
    spec.setUnderline(chosen.underline);
    spec.setSize(chosen.size);
    window.document.setFont(row, font);
    // An unchanged font still shows its caption, as every accepted choice does.
    window.fontButtonOf(row).setCaption(fontCaption(font));
}

void setFontButtonCaptions(MainWindow& window) {
    for (FontRow row : {FontRow::Title, FontRow::Name, FontRow::Skill, FontRow::Note}) {
        window.fontButtonOf(row).setCaption(fontCaption(window.document.card().font(row)));
    }
}
