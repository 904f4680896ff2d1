// Card texts: each of the six edit boxes feeds its text of the card, which its label shows.
#include "app/handlers/handlers_win.h"
#include "app/main_window_win.h"

void copyFieldToLabel(MainWindow& window, CardField field) {
    window.document.setText(field, window.editOf(field).text());
}
