// The control kinds of the main window's layout.
#include "controls/controls_win.h"
#include "base/link_command.h"
#include "winapi/subclass_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

namespace {

// The executable's module handle, used as the instance of every control created here.
HINSTANCE instance() {
    return GetModuleHandleA(nullptr);
}

// FALSE asks the control not to redraw at once; the font takes effect at its next paint.
void useDefaultGuiFont(HWND w) {
    SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

// The buffer has one extra byte for the terminating null. It is then cut to the count actually
// copied, so a failed read (0 or less) yields an empty string.
std::string windowText(HWND w) {
    int n = GetWindowTextLengthA(w);
    if (n <= 0) {
        return {};
    }
    std::string text(static_cast<size_t>(n) + 1, '\0');
    int got = GetWindowTextA(w, text.data(), n + 1);
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

// A control's own procedure, with ours put in front of it: wide on both sides, so that no
// message is converted on the way through.
void putInFront(HWND w, WNDPROC procedure) {
    subclassWindowProc(w, procedure, ProcedureKind::Wide);
}

// Hands the message to the procedure the subclass displaced, keeping the control's normal
// behaviour.
LRESULT passOn(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return callPreviousProc(w, message, wParam, lParam);
}

// Discards typed characters other than digits and '-'; control characters (backspace,
// the clipboard shortcuts) pass, so pasted text is not filtered.
LRESULT CALLBACK integerFilterProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    // Returning 0 without passing on swallows a character: 'a' is dropped, while '5', '-' and
    // backspace (0x08) go through.
    if (message == WM_CHAR) {
        auto c = static_cast<unsigned>(wParam);
        bool control = c < 0x20 || c == 0x7F;
        bool allowed = (c >= '0' && c <= '9') || c == '-';
        if (!control && !allowed) {
            return 0;
        }
    } else if (message == WM_IME_CHAR) {
        // Characters composed by an input method are always dropped, so they cannot get past the
        // digit filter.
        return 0;
    }
    return passOn(w, message, wParam, lParam);
}

// A group box is the parent of the controls inside it: their notifications go on to the
// top-level window, where the handlers are bound.
LRESULT CALLBACK groupForwardProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    // GA_ROOT finds the top-level window even when group boxes are nested, and its answer is
    // returned as the group box's own.
    if (message == WM_COMMAND || message == WM_NOTIFY) {
        return SendMessageA(GetAncestor(w, GA_ROOT), message, wParam, lParam);
    }
    return passOn(w, message, wParam, lParam);
}

} // namespace

// Measures on a screen DC and selects the previous object back before releasing it. If
// GetTextMetrics fails, the zeroed metrics make the result 0.
int fontHeight(HGDIOBJ font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight;
}

// ---- EditBox

bool EditBox::create(const Args& a) {
    // A single-line box is made at least one text line plus two edges tall. With a font height of
    // 13 and an edge of 2, a layout height of 10 becomes 17.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    int height = a.place.height;
    if (a.multiLine) {
        style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
    } else {
        style |= ES_AUTOHSCROLL;
        height =
            std::max(height, fontHeight(GetStockObject(DEFAULT_GUI_FONT)) + 2 * GetSystemMetrics(SM_CYEDGE));
    }
    if (a.readOnly) {
        style |= ES_READONLY;
    }
    if (a.centred) {
        style |= ES_CENTER;
    }
    // setText reads this to decide whether it must send EN_CHANGE itself.
    multiLine_ = a.multiLine;
    hwnd_ = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", a.text.c_str(), style, a.place.x, a.place.y,
                            a.place.width, height, a.place.parent, nullptr, instance(), nullptr);
    if (!hwnd_) {
        return false;
    }
    useDefaultGuiFont(hwnd_);
    // No length limit: 0 lifts the system's default of about 30,000 characters to the
    // largest the control allows.
    SendMessageA(hwnd_, EM_SETLIMITTEXT, 0, 0);
    // The digit filter is put in front only for integer boxes; other boxes keep the control's own
    // procedure untouched.
    if (a.integerInput) {
        putInFront(hwnd_, integerFilterProc);
    }
    return true;
}

std::string EditBox::text() const {
    return windowText(hwnd_);
}

void EditBox::setText(const std::string& text) {
    SetWindowTextA(hwnd_, text.c_str());
    // A multi-line edit control does not notify a programmatic write; the event is owed.
    if (multiLine_) {
        // The notification has the shape of a real one: the control ID and EN_CHANGE in wParam,
        // the control's handle in lParam. For a box inside a group box, the parent is that group,
        // which forwards it to the top-level window.
        SendMessageA(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), EN_CHANGE),
                     reinterpret_cast<LPARAM>(hwnd_));
    }
}

// ---- Label

bool Label::create(const Args& a) {
    // Horizontal and vertical redraw flags repaint the whole label on a resize, and CS_DBLCLKS
    // lets double clicks arrive as messages.
    const char* cls = registerClass("TarvokLabel", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, nullptr,
                                    LoadCursorA(nullptr, IDC_ARROW));
    colour_ = a.colour;
    return createWindow(0, cls, a.text.c_str(), WS_CHILD | WS_VISIBLE, a.place.x, a.place.y, a.place.width,
                        a.place.height, a.place.parent) != nullptr;
}

std::string Label::text() const {
    return windowText(hwnd_);
}

// Fills the whole client area, then draws transparent text over it. DT_VCENTER takes effect only
// together with DT_SINGLELINE, and without DT_NOPREFIX an '&' underlines the character after it.
void Label::paint(HDC dc) const {
    RECT r;
    GetClientRect(hwnd_, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    std::string t = text();
    gdi::SelectGuard font(dc, textFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour_);
    DrawTextA(dc, t.c_str(), static_cast<int>(t.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

LRESULT Label::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT: {
        // The default procedure stores the text first, so the paint that follows reads the new
        // text. FALSE skips erasing because paint fills the background itself.
        LRESULT r = DefWindowProcA(hwnd_, message, wParam, lParam);
        InvalidateRect(hwnd_, nullptr, FALSE);
        return r;
    }
    default:
        return SelfPaintedWindow::handleMessage(message, wParam, lParam);
    }
}

// ---- Button

bool Button::create(const Args& a) {
    // BS_MULTILINE lets a caption too wide for the button wrap onto more lines.
    hwnd_ = CreateWindowExA(
        0, "Button", a.caption.c_str(),
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE | BS_CENTER | BS_VCENTER, a.place.x,
        a.place.y, a.place.width, a.place.height, a.place.parent, nullptr, instance(), nullptr);
    if (hwnd_) {
        useDefaultGuiFont(hwnd_);
    }
    return hwnd_ != nullptr;
}

std::string Button::caption() const {
    return windowText(hwnd_);
}

void Button::setCaption(const std::string& caption) {
    SetWindowTextA(hwnd_, caption.c_str());
}

// ---- GroupBox

bool GroupBox::create(const Args& a) {
    // WS_CLIPCHILDREN keeps the frame's own painting off the controls placed inside it.
    hwnd_ = CreateWindowExA(0, "Button", a.title.c_str(),
                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | BS_GROUPBOX, a.place.x, a.place.y,
                            a.place.width, a.place.height, a.place.parent, nullptr, instance(), nullptr);
    if (!hwnd_) {
        return false;
    }
    useDefaultGuiFont(hwnd_);
    // Subclassed last, after the font is set, so every later notification from a child reaches
    // groupForwardProc.
    putInFront(hwnd_, groupForwardProc);
    return true;
}

// ---- ComboBox

bool ComboBox::create(const Args& a) {
    // The height of a drop-down list's window includes its dropped list, so at least
    // kCreatedHeight pixels leaves the list room to open. The closed field's height follows the
    // font.
    hwnd_ =
        CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                        a.place.x, a.place.y, a.place.width, std::max(a.place.height, kCreatedHeight),
                        a.place.parent, nullptr, instance(), nullptr);
    if (!hwnd_) {
        return false;
    }
    useDefaultGuiFont(hwnd_);
    for (const std::string& item : a.items) {
        SendMessageA(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    // Run after the items are added, so the height applies to the filled list.
    fitItems();
    return true;
}

void ComboBox::fitItems() {
    // List items one pixel taller than standard, through the combo box as documented.
    // Wine's combo box passes CB_SETITEMHEIGHT on to its list only when it is
    // owner-drawn, so there the list itself is told when it did not take the height.
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // wParam 0 asks for the list items' height, not the selection field's. A height of 13 becomes
    // 14. An error (a non-positive answer) changes nothing. Each call adds one more pixel to the
    // current height.
    LRESULT itemHeight = SendMessageA(hwnd_, CB_GETITEMHEIGHT, 0, 0);
    if (itemHeight > 0) {
        SendMessageA(hwnd_, CB_SETITEMHEIGHT, 0, itemHeight + 1);
        if (GetComboBoxInfo(hwnd_, &info) && info.hwndList &&
            SendMessageA(info.hwndList, LB_GETITEMHEIGHT, 0, 0) != itemHeight + 1) {
            SendMessageA(info.hwndList, LB_SETITEMHEIGHT, 0, itemHeight + 1);
        }
    }
}

// CB_ERR (-1) when nothing is selected.
int ComboBox::selectionIndex() const {
    return static_cast<int>(SendMessageA(hwnd_, CB_GETCURSEL, 0, 0));
}

// An index of -1 clears the selection.
void ComboBox::setSelectionIndex(int index) {
    SendMessageA(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// ---- HyperLinker

bool HyperLinker::create(const Args& a) {
    // The hand cursor shows over the whole client area, not only over the text.
    const char* cls = registerClass("TarvokHyperLinker", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, nullptr,
                                    LoadCursorA(nullptr, IDC_HAND));
    address_ = a.address;
    return createWindow(0, cls, a.caption.c_str(), WS_CHILD | WS_VISIBLE, a.place.x, a.place.y, a.place.width,
                        a.place.height, a.place.parent) != nullptr;
}

// Hovering takes precedence over the opened colour; an address never opened shows kNormal.
COLORREF HyperLinker::currentColour() const {
    if (hovering_) {
        return kHover;
    }
    return opened_ ? kOpened : kNormal;
}

void HyperLinker::paint(HDC dc) const {
    RECT r;
    GetClientRect(hwnd_, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    std::string t = windowText(hwnd_);
    gdi::SelectGuard font(dc, textFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, currentColour());
    // DT_NOPREFIX makes an '&' in the caption show literally.
    DrawTextA(dc, t.c_str(), static_cast<int>(t.size()), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void HyperLinker::open() {
    if (address_.empty()) {
        return;
    }
    // opened_ holds the outcome of the latest attempt, so a failed retry after a success turns the
    // colour back to kNormal.
    opened_ = openLinkAddress(address_);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT HyperLinker::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE: {
        RECT r;
        GetClientRect(hwnd_, &r);
        // Cast through short so that positions left of or above the client area, reported while
        // capture is held, come out negative and fall outside the rectangle.
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        bool inside = PtInRect(&r, p) != 0;
        if (inside && !hovering_) {
            hovering_ = true;
            // The capture keeps WM_MOUSEMOVE arriving after the pointer leaves, which is the only
            // way the hover is seen to end.
            SetCapture(hwnd_);
            InvalidateRect(hwnd_, nullptr, FALSE);
        } else if (!inside && hovering_) {
            ReleaseCapture(); // WM_CAPTURECHANGED clears the hover state
        }
        return 0;
    }
    // The capture can also be lost to another window; either way the hover ends and the link is
    // repainted.
    case WM_CAPTURECHANGED:
        if (hovering_) {
            hovering_ = false;
            InvalidateRect(hwnd_, nullptr, FALSE);
        }
        return 0;
    // The address opens on the press itself, with no wait for the button's release.
    case WM_LBUTTONDOWN:
        open();
        return 0;
    default:
        return SelfPaintedWindow::handleMessage(message, wParam, lParam);
    }
}

namespace {
// The first query asks only for the size in bytes, terminator included, and the second fills the
// buffer. The result is cut at the first null. An error or a zero size at either step gives an
// empty string.
std::string registryDefaultValue(HKEY root, const std::string& key) {
    LONG size = 0;
    if (RegQueryValueA(root, key.c_str(), nullptr, &size) != ERROR_SUCCESS || size <= 0) {
        return {};
    }
    std::string value(static_cast<size_t>(size), '\0');
    if (RegQueryValueA(root, key.c_str(), value.data(), &size) != ERROR_SUCCESS) {
        return {};
    }
    value.resize(strnlen(value.c_str(), value.size()));
    return value;
}
} // namespace

bool openLinkAddress(const std::string& address) {
    auto shell = reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecute reports success with a value above 32.
    if (shell > 32) {
        return true;
    }
    // Fallback: the default value of ".htm" names a file type, and that type's shell\open\command
    // key holds the browser's command line. If either is missing, the result is false.
    std::string type = registryDefaultValue(HKEY_CLASSES_ROOT, ".htm");
    if (type.empty()) {
        return false;
    }
    std::string command = registryDefaultValue(HKEY_CLASSES_ROOT, type + "\\shell\\open\\command");
    if (command.empty()) {
        return false;
    }
    std::string line = browserCommandLine(command, address);
    // WinExec reports success with a value above 31.
    return WinExec(line.c_str(), SW_SHOWNORMAL) > 31;
}

// ---- Spin

bool Spin::create(const Args& a) {
    // No UDS_ styles are given, so the arrows stay detached from any buddy window.
    hwnd_ = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE, a.place.x, a.place.y, a.place.width,
                            a.place.height, a.place.parent, nullptr, instance(), nullptr);
    if (!hwnd_) {
        return false;
    }
    // Made vertical, the control may take a scroll bar's width for its own; the layout's holds.
    SetWindowPos(hwnd_, nullptr, 0, 0, a.place.width, a.place.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The position never changes (each step is refused in UDN_DELTAPOS), so it never
    // reaches an end of the range; one unit per step, however long an arrow is held.
    SendMessageA(hwnd_, UDM_SETRANGE32, static_cast<WPARAM>(-1000000), 1000000);
    SendMessageA(hwnd_, UDM_SETPOS32, 0, 0);
    UDACCEL accel{0, 1};
    SendMessageA(hwnd_, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    return true;
}

// ---- CommonDlg

bool CommonDlg::create(const Args& a) {
    // A hidden static window gives the dialog a handle and place in the layout like any other
    // control; the dialog itself appears only in show.
    type_ = a.type;
    filter_ = a.filter;
    hwnd_ = CreateWindowExA(0, "Static", "", WS_CHILD, a.place.x, a.place.y, a.place.width, a.place.height,
                            a.place.parent, nullptr, instance(), nullptr);
    return hwnd_ != nullptr;
}

bool CommonDlg::show(HWND owner) {
    // Both OpenFile and SaveFile go to the file dialog; only ChooseFont opens the font chooser.
    return type_ == Type::ChooseFont ? showFontDialog(owner) : showFileDialog(owner);
}
