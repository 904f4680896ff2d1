// The card editor's event handlers, bound to control events by MainWindow.
#pragma once

class MainWindow;
class EditBox;
class TransLabel;

// Card texts: the whole content of an edit box becomes the text of its label.
void copyFieldToLabel(EditBox& edit, TransLabel& label);

// Font pickers.
enum class FontRow { Title, Name, Skill, Note };
void onFontButtonClicked(MainWindow& window, FontRow row);
void setFontButtonCaptions(MainWindow& window);

// Offset spinners. direction is 1 for the up arrow; anything else is down.
enum class OffsetPair { Title, Name };
void onOffsetSpin(MainWindow& window, OffsetPair pair, int direction);

// Frames: decodes the (Lord, Three) frame and scales it for the card's canvas on a
// thread of its own, while the window and its controls are made.
void prepareDefaultFrameAhead();
// Binds framePanel to cardCanvas and shows the (Lord, Three) frame.
void showDefaultFrame(MainWindow& window);
// Shows the frame of the current camp and health selections.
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
