// The keyboard focus comes back to the control that had it: after a dialog, after the
// window was deactivated and activated again, after minimise and restore.
#include "tests/wine/save_test_support_win.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using save_support::className;
using save_support::DialogDriver;
using save_support::pump;
using save_support::ShownWindow;

// The window active and the focus in control, as after a click on it.
void focusOn(MainWindow& w, HWND control) {
    SetForegroundWindow(w.hwnd());
    SetActiveWindow(w.hwnd());
    SetFocus(control);
    pump(100);
    ASSERT_EQ(GetFocus(), control);
}

std::string focusName(MainWindow& w) {
    HWND focus = GetFocus();
    if (focus == w.hwnd()) {
        return "the main window";
    }
    return focus ? className(focus) : "nothing";
}

struct DialogCase {
    const char* name;
    HWND (*focused)(MainWindow&);
    void (*open)(MainWindow&);
    // The dialog's answer: OK, or Cancel.
    bool accept;
};

TEST(Focus, ComesBackToTheControlAfterEachDialog) {
    const DialogCase cases[] = {
        {"font dialog, OK", [](MainWindow& m) { return m.titleEdit.hwnd(); },
         [](MainWindow& m) { onFontButtonClicked(m, FontRow::Title); }, true},
        {"font dialog, Cancel", [](MainWindow& m) { return m.skill1NoteEdit.hwnd(); },
         [](MainWindow& m) { onFontButtonClicked(m, FontRow::Note); }, false},
        {"open dialog", [](MainWindow& m) { return m.nameEdit.hwnd(); }, choosePicture, false},
        {"save dialog", [](MainWindow& m) { return m.skill2NameEdit.hwnd(); }, saveCardImage, false},
        {"message box", [](MainWindow& m) { return m.skill2NoteEdit.hwnd(); },
         [](MainWindow& m) { MessageBoxA(m.hwnd(), "text", "box", MB_OK | MB_ICONERROR); }, true},
    };
    for (const DialogCase& c : cases) {
        ShownWindow shown;
        ASSERT_TRUE(shown.ok);
        HWND control = c.focused(*shown);
        focusOn(*shown, control);
        bool seen = false;
        {
            DialogDriver driver([&](DWORD ui) {
                HWND dialog = save_support::waitForDialog(ui);
                seen = dialog != nullptr;
                if (dialog) {
                    Sleep(200); // as a user, after the dialog has settled
                    const int button = c.accept ? IDOK : IDCANCEL;
                    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
                }
            });
            c.open(*shown);
            driver.join();
        }
        pump(300);
        ASSERT_TRUE(seen) << c.name << ": no dialog came";
        EXPECT_EQ(GetFocus(), control) << c.name << ": the focus is on " << focusName(*shown);
    }
}

// Another window of the desktop taking the activation, as Alt+Tab does, and giving it back.
TEST(Focus, ComesBackAfterAnotherWindowWasActive) {
    ShownWindow shown;
    ASSERT_TRUE(shown.ok);
    HWND control = shown->skill1NameEdit.hwnd();
    focusOn(*shown, control);
    HWND other = CreateWindowExA(0, "Edit", "another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 300,
                                 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    SetActiveWindow(other);
    pump(200);
    ASSERT_NE(GetActiveWindow(), shown->hwnd());
    SetForegroundWindow(shown->hwnd());
    SetActiveWindow(shown->hwnd());
    pump(200);
    EXPECT_EQ(GetFocus(), control) << "the focus is on " << focusName(*shown);
    DestroyWindow(other);
}

TEST(Focus, ComesBackAfterMinimiseAndRestore) {
    ShownWindow shown;
    ASSERT_TRUE(shown.ok);
    HWND control = shown->nameOffsetEdit.hwnd();
    focusOn(*shown, control);
    // The caption's buttons send these.
    SendMessageA(shown->hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    pump(300);
    ASSERT_TRUE(IsIconic(shown->hwnd()));
    SendMessageA(shown->hwnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
    pump(300);
    ASSERT_FALSE(IsIconic(shown->hwnd()));
    EXPECT_EQ(GetFocus(), control) << "the focus is on " << focusName(*shown);
}

} // namespace
