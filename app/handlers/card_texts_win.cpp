// Card texts: each of the six edit boxes feeds its label on the card.
#include "controls/controls_win.h"
#include "app/handlers/handlers_win.h"
#include "controls/trans_label_win.h"

void copyFieldToLabel(EditBox& edit, TransLabel& label) {
    label.setText(edit.text());
}
