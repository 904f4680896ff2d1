// Repainting a part of the screen at once, bottom first, through every window under it.
#pragma once

#include <windows.h>

// Repaints at once, bottom first, every window of inside's top-level window under the
// screen rectangle s, but leaveOut. No paint of s is left queued, leaveOut's included.
void repaintScreenArea(HWND inside, const RECT& s, HWND leaveOut = nullptr);
