// A dialog box laid out in memory, for the tool's few dialogs of its own: a title, a
// font, and controls at places in dialog units.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class DialogTemplate {
public:
    // A modal dialog in the shell's dialog font.
    DialogTemplate(const std::wstring& title, short width, short height);

    // Predefined control classes.
    static constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082, kComboBox = 0x0085;

    void add(WORD id, WORD classAtom, const std::wstring& text, DWORD style, short x, short y, short width,
             short height, DWORD exStyle = 0);
    void add(WORD id, const std::wstring& className, const std::wstring& text, DWORD style, short x, short y,
             short width, short height, DWORD exStyle = 0);

    // Runs the dialog modally over owner; its procedure gets `param` at WM_INITDIALOG.
    INT_PTR run(HWND owner, DLGPROC procedure, LPARAM param) const;

private:
    void item(WORD id, DWORD style, DWORD exStyle, short x, short y, short width, short height);
    void text(const std::wstring& s);
    void alignToDword();

    std::vector<WORD> words_;
    size_t countAt_ = 0;
};
