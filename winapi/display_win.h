// What the display is like: its DPI, the monitor's work area, metrics and the GUI font at
// a DPI. The calls that Windows 10 added are looked up when first used, so that the
// program still starts on older Windows (where the system's DPI serves).
#pragma once

#include <windows.h>

// The screen's vertical logical pixels per inch, read afresh at each call.
int screenDpiY();
// The system's DPI: the one a system-aware program is drawn at.
int systemDpi();
// The DPI of the monitor the window is on, for a per-monitor aware program; else the
// system's.
int windowDpi(HWND w);
// A system metric (SM_CYEDGE, ...) at dpi.
int systemMetricAt(int index, int dpi);
// The window's outer size for a client area of `client` at dpi.
SIZE windowSizeFor(SIZE client, DWORD style, DWORD exStyle, int dpi);
// The work area (the screen less the taskbar) of the monitor nearest the window.
RECT workAreaOf(HWND w);
// The default GUI font's settings made for dpi: its height scaled from the system's DPI.
LOGFONTA guiFontAt(int dpi);
