// Saving the card image: the wait that lets the screen repaint, and the capture.
#pragma once

#include <windows.h>

#include <string>

class MainWindow;

// Dispatches every message, as the main loop would, until ms milliseconds have passed;
// sleeps while the queue is empty. A WM_QUIT stays queued for the main loop.
void pumpEventsFor(int ms);

// The 24-bit BMP file image of what the screen shows in window's rectangle; empty when it
// cannot be made.
std::string captureWindowImage(HWND window);

// The BMP file image 保存图片 writes: the card as the screen shows it at 96 dpi, captured
// there, drawn at the card's own 336 × 487 for a window laid out at another DPI.
std::string savedCardImage(MainWindow& window);
