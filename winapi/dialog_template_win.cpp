// A dialog box laid out in memory.
#include "winapi/dialog_template_win.h"

namespace {

// DLGTEMPLATE's 32-bit fields are laid out as two words, low word first: 0x12345678 becomes 0x5678
// then 0x1234.
void putDword(std::vector<WORD>& words, DWORD v) {
    words.push_back(LOWORD(v));
    words.push_back(HIWORD(v));
}

} // namespace

DialogTemplate::DialogTemplate(const std::wstring& title, short width, short height) {
    putDword(words_, DS_MODALFRAME | DS_SHELLFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    putDword(words_, 0); // extended style
    // Keeps the position of the control count so that item() can raise it in place. An index stays
    // valid while words_ grows, where a pointer would not.
    countAt_ = words_.size();
    words_.push_back(0); // controls, counted as they are added
    // x, y, cx and cy in dialog units; x and y stay 0 because DS_CENTER places the dialog.
    for (short v : {short{0}, short{0}, width, height}) {
        words_.push_back(static_cast<WORD>(v));
    }
    words_.push_back(0); // no menu
    words_.push_back(0); // the standard dialog class
    // DS_SHELLFONT includes DS_SETFONT, so a point size and a typeface must follow the title.
    text(title);
    words_.push_back(9); // points
    text(L"MS Shell Dlg");
}

void DialogTemplate::text(const std::wstring& s) {
    words_.insert(words_.end(), s.begin(), s.end());
    words_.push_back(0);
}

// Each control's item must start on a DWORD boundary. An odd word count gets one padding word.
void DialogTemplate::alignToDword() {
    if (words_.size() % 2) {
        words_.push_back(0);
    }
}

void DialogTemplate::item(WORD id, DWORD style, DWORD exStyle, short x, short y, short width, short height) {
    alignToDword();
    putDword(words_, style | WS_CHILD | WS_VISIBLE);
    putDword(words_, exStyle);
    for (short v : {x, y, width, height}) {
        words_.push_back(static_cast<WORD>(v));
    }
    words_.push_back(id);
    // Raises the control count that the constructor left at 0.
    ++words_[countAt_];
}

void DialogTemplate::add(WORD id, WORD classAtom, const std::wstring& caption, DWORD style, short x, short y,
                         short width, short height, DWORD exStyle) {
    item(id, style, exStyle, x, y, width, height);
    // 0xFFFF followed by an atom names a predefined class (kButton and the others) instead of a
    // class-name string.
    words_.push_back(0xFFFF);
    words_.push_back(classAtom);
    text(caption);
    words_.push_back(0); // no creation data
}

void DialogTemplate::add(WORD id, const std::wstring& className, const std::wstring& caption, DWORD style,
                         short x, short y, short width, short height, DWORD exStyle) {
    item(id, style, exStyle, x, y, width, height);
    text(className);
    text(caption);
    words_.push_back(0);
}

// The template is read straight from words_, which stays unchanged until the modal dialog returns.
INT_PTR DialogTemplate::run(HWND owner, DLGPROC procedure, LPARAM param) const {
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                   reinterpret_cast<const DLGTEMPLATE*>(words_.data()), owner, procedure,
                                   param);
}
