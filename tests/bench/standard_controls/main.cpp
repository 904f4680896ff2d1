// The start-up bench's second reference: the main window's standard controls (group boxes,
// buttons, edit boxes, combo boxes, up-down controls) with their styles, places and font,
// themed by the same manifest, and nothing else: no window of the tool's own, no OLE, no
// version check, no frame. What any program showing those controls pays on this system,
// so the bench can tell it apart from what the tool adds.
#include <windows.h>

#include <commctrl.h>

#include <initializer_list>

#include "tests/bench/reference_programs.h"

namespace {

HINSTANCE instance;

struct Place {
    int x, y, width, height;
};

HWND make(DWORD exStyle, const char* cls, const char* text, DWORD style, Place place, HWND parent) {
    HWND w = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, place.x, place.y, place.width,
                             place.height, parent, nullptr, instance, nullptr);
    SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return w;
}

HWND groupBox(HWND parent, Place place, const char* title) {
    return make(0, "Button", title, WS_CLIPCHILDREN | BS_GROUPBOX, place, parent);
}

void button(HWND parent, Place place, const char* caption) {
    make(0, "Button", caption, WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE | BS_CENTER | BS_VCENTER, place,
         parent);
}

enum EditKind { kSingleLine, kMultiLine, kReadOnly, kNumber };

void editBox(HWND parent, Place place, EditKind kind) {
    DWORD style = WS_TABSTOP;
    if (kind == kMultiLine) {
        style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
    } else {
        style |= ES_AUTOHSCROLL;
    }
    style |= kind == kReadOnly ? ES_READONLY : kind == kNumber ? ES_CENTER : 0;
    HWND w = make(WS_EX_CLIENTEDGE, "Edit", kind == kNumber ? "0" : "", style, place, parent);
    SendMessageA(w, EM_SETLIMITTEXT, 0, 0);
}

void comboBox(HWND parent, Place place, std::initializer_list<const char*> items) {
    place.height = 160; // made with its dropped list, as the tool makes it
    HWND w = make(0, "ComboBox", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, place, parent);
    for (const char* item : items) {
        SendMessageA(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    // Items a pixel taller, the list told too when it did not take the height (Wine's
    // combo box passes it on only when owner-drawn), as the tool does.
    const LRESULT taller = SendMessageA(w, CB_GETITEMHEIGHT, 0, 0) + 1;
    SendMessageA(w, CB_SETITEMHEIGHT, 0, taller);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(w, &info) && SendMessageA(info.hwndList, LB_GETITEMHEIGHT, 0, 0) != taller) {
        SendMessageA(info.hwndList, LB_SETITEMHEIGHT, 0, taller);
    }
    SendMessageA(w, CB_SETCURSEL, 0, 0);
}

void upDown(HWND parent, Place place) {
    HWND w = make(0, UPDOWN_CLASSA, "", 0, place, parent);
    SendMessageA(w, UDM_SETRANGE32, static_cast<WPARAM>(-1000000), 1000000);
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    instance = hInstance;
    INITCOMMONCONTROLSEX icc{sizeof icc,
                             ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    HWND main = reference::makeMainWindow(instance, "TarvokBenchStandardControls", kStandardControlsTitle);
    if (!main) {
        return 1;
    }
    // Places (left, top, width, height) and order as the main window makes them; single-line
    // edit boxes at the layout's height, which the tool raises by a pixel or two to fit its font.
    HWND pictures = groupBox(main, {352, 7, 230, 50}, "图片文件选择");
    HWND skills = groupBox(main, {353, 227, 230, 245}, "技能");
    HWND info = groupBox(main, {353, 63, 230, 158}, "卡牌信息");
    upDown(info, {196, 73, 16, 20});
    editBox(info, {158, 73, 38, 20}, kNumber);
    button(main, {354, 477, 226, 26}, "保存图片");
    button(skills, {82, 212, 125, 20}, "默认字体");
    upDown(info, {196, 15, 16, 20});
    editBox(info, {158, 15, 38, 20}, kNumber);
    button(pictures, {158, 18, 64, 20}, "选择图片");
    editBox(pictures, {7, 18, 145, 20}, kReadOnly);
    button(skills, {82, 187, 125, 20}, "默认字体");
    editBox(skills, {82, 131, 126, 50}, kMultiLine);
    editBox(skills, {82, 104, 125, 20}, kSingleLine);
    editBox(skills, {82, 46, 126, 47}, kMultiLine);
    editBox(skills, {82, 17, 125, 20}, kSingleLine);
    button(info, {54, 100, 158, 20}, "默认字体");
    button(info, {54, 43, 158, 20}, "默认字体");
    comboBox(info, {152, 126, 62, 20}, {"三血", "四血"});
    comboBox(info, {53, 126, 62, 20}, {"君", "臣", "民"});
    editBox(info, {53, 73, 100, 20}, kSingleLine);
    editBox(info, {53, 15, 100, 20}, kSingleLine);
    return reference::showAndRun(main);
}
