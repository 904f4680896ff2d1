// The one way the tool runs the system's open and save dialogs, for ANSI texts (the
// layout's dialogs, which keep GBK paths) and for wide ones (card files, whose paths may
// hold any character).
#pragma once

#include <windows.h>

#include <string>

template <typename Char> struct FileDialogRequest {
    using Text = std::basic_string<Char>;
    HWND owner = nullptr;
    bool save = false;
    Text title;  // empty: the system's own title
    Text filter; // NUL-separated description and pattern pairs, ending in two NULs
    DWORD filterIndex = 1;
    Text fileName;   // proposed: a name, or a full path
    DWORD flags = 0; // OFN_ flags
};

template <typename Char> struct FileDialogAnswer {
    bool accepted = false;
    std::basic_string<Char> fileName; // the full path chosen
    DWORD filterIndex = 1;
};

// Runs the dialog modally; accepted is false when the user cancelled or closed it.
FileDialogAnswer<char> runFileDialog(const FileDialogRequest<char>& request);
FileDialogAnswer<wchar_t> runFileDialog(const FileDialogRequest<wchar_t>& request);
