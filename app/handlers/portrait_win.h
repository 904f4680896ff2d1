// Other ways to the portrait than the open dialog: files dropped on the window and
// pictures on the clipboard.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

class MainWindow;

// The first dropped file becomes the portrait exactly as if chosen in the open dialog.
// A dropped folder or a file that is gone changes nothing. Frees the drop.
void dropPictureFiles(MainWindow& window, HDROP drop);

// The text shown in picturePathEdit for a pasted picture.
extern const char* const kClipboardPictureName;

// The picture on the clipboard becomes the portrait: the registered "PNG" format first,
// then CF_DIBV5, then CF_DIB. Nothing changes when none of them holds a sound picture.
// True when the portrait was replaced.
bool pastePicture(MainWindow& window);
// Whether the clipboard holds a picture in one of those formats.
bool clipboardHasPicture();

// Ctrl+V takes the clipboard's picture unless the focus is in a text box and the
// clipboard has text for it. True when the key was taken.
bool onPasteKey(MainWindow& window, const MSG& msg);

// A packed DIB from the clipboard as a 24-bit BMP file; transparent pixels show
// `background`. Empty when the DIB is not sound.
std::string bmpFileOfDib(const std::string& dib, COLORREF background);
