// The system's open and save dialogs.
#include "winapi/file_dialog_win.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace {

// Room for the longest path Windows can name.
constexpr size_t kFileBufferSize = 32768;

BOOL runSystemDialog(OPENFILENAMEA* ofn, bool save) {
    return save ? GetSaveFileNameA(ofn) : GetOpenFileNameA(ofn);
}
BOOL runSystemDialog(OPENFILENAMEW* ofn, bool save) {
    return save ? GetSaveFileNameW(ofn) : GetOpenFileNameW(ofn);
}

template <typename Char, typename OpenFileName>
FileDialogAnswer<Char> run(const FileDialogRequest<Char>& request) {
    // The buffer is zero-filled, and the copy is capped at size - 1, so the proposed name always
    // ends in a NUL even when it is too long.
    std::vector<Char> file(kFileBufferSize, Char(0));
    std::copy_n(request.fileName.begin(), std::min(request.fileName.size(), file.size() - 1), file.begin());
    OpenFileName ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = request.owner;
    // An empty filter or title is passed as null, so the dialog shows no filter or its own title.
    ofn.lpstrFilter = request.filter.empty() ? nullptr : request.filter.c_str();
    ofn.nFilterIndex = request.filterIndex;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
    ofn.Flags = request.flags;
    FileDialogAnswer<Char> answer;
    // Cancelling and a dialog error both return the default answer, with accepted false.
    if (!runSystemDialog(&ofn, request.save)) {
        return answer;
    }
    answer.accepted = true;
    // Building the string from data() stops at the first NUL and drops the buffer's padding.
    answer.fileName = file.data();
    // The filter the user ended on, so that the caller can propose it next time.
    answer.filterIndex = ofn.nFilterIndex;
    return answer;
}

} // namespace

FileDialogAnswer<char> runFileDialog(const FileDialogRequest<char>& request) {
    return run<char, OPENFILENAMEA>(request);
}

FileDialogAnswer<wchar_t> runFileDialog(const FileDialogRequest<wchar_t>& request) {
    return run<wchar_t, OPENFILENAMEW>(request);
}
