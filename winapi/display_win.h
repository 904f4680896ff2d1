// What the display is like.
#pragma once

#include <windows.h>

// The screen's vertical logical pixels per inch, read afresh at each call.
int screenDpiY();
