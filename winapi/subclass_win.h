// The one way the tool puts a procedure of its own in front of a window's: the procedure
// the window had is kept in this process's table, since asking the window manager for it
// on every message (a property, or SetWindowSubclass's data) is a round trip under Wine.
#pragma once

#include <windows.h>

// Wide procedures see messages unconverted; ANSI ones as ANSI window procedures do.
enum class ProcedureKind { Ansi, Wide };

// Puts procedure in front of w's own and returns the one it had (null when w is no window).
WNDPROC subclassWindowProc(HWND w, WNDPROC procedure, ProcedureKind kind);
// Passes a message on to the procedure w had before ours (DefWindowProc when none); after
// the window's last message its entry goes, as the handle may be given to a new window.
LRESULT callPreviousProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam);
