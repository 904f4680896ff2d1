// The card editor's event handlers, bound to control events by MainWindow. Each changes
// the card being edited (MainWindow::document); the controls show the change.
#pragma once

#include "card/model/card.h"

class MainWindow;

// Card texts: the whole content of an edit box becomes the card's text, which its label shows.
void copyFieldToLabel(MainWindow& window, CardField field);

// Font pickers.
void onFontButtonClicked(MainWindow& window, FontRow row);
void setFontButtonCaptions(MainWindow& window);

// Offset spinners. direction is 1 for the up arrow; anything else is down.
void onOffsetSpin(MainWindow& window, OffsetPair pair, int direction);
// Text typed into an offset box is the offset; its label moves at the next step.
void onOffsetTyped(MainWindow& window, OffsetPair pair);

// Frames: decodes the (Lord, Three) frame and scales it for the card's canvas on a
// thread of its own, while the window and its controls are made.
void prepareDefaultFrameAhead();
// Binds framePanel to cardCanvas and shows the (Lord, Three) frame.
void showDefaultFrame(MainWindow& window);
// The camp and health selections become the card's frame, which the canvas shows.
void applyFrame(MainWindow& window);
// How many times applyFrame has run in this process (one accepted choice is one run).
unsigned applyFrameRuns();
// Starts decoding the next frame not shown or prepared yet, and scaling it to the canvas,
// on a thread of its own, so that a first switch to it costs no more than a switch back.
// False once all six are started.
bool prepareNextFrame(MainWindow& window);
// True once all six are decoded and scaled.
bool allFramesPrepared();

// Portrait and saving.
void choosePicture(MainWindow& window);
void saveCardImage(MainWindow& window);
