// The open and save file dialogs of CommonDlg.
#include "base/dialog_filter.h"
#include "controls/controls_win.h"
#include "winapi/file_dialog_win.h"

#include <commdlg.h>

// The layout's "description|pattern" filter is converted for the dialog, and the last accepted
// path pre-fills it. On cancel, fileName keeps its previous value and the result is false.
bool CommonDlg::showFileDialog(HWND owner) {
    FileDialogRequest<char> request;
    request.owner = owner;
    request.save = type_ == Type::SaveFile;
    request.filter = buildDialogFilter(filter_);
    request.fileName = fileName;
    request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    const FileDialogAnswer<char> answer = runFileDialog(request);
    if (!answer.accepted) {
        return false;
    }
    fileName = answer.fileName;
    return true;
}
