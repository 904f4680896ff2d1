// The portrait from other places than the open dialog: files dropped on the window and
// pictures pasted from the clipboard, checked by what the card shows.
#include "pictures/bmp_file.h"
#include "app/handlers/portrait_win.h"
#include "tests/support/png_files.h"
#include "tests/support/sample_cards_win.h"
#include "tests/wine/save_test_support_win.h"

#include <shlobj.h>

#include <cstring>

using namespace save_support;
using namespace picture_files;

namespace {

// The middle of the portrait, where it shows through the frame's window (canvas coordinates).
constexpr int kMiddleX = 14 + 152, kMiddleY = 59 + 150;

// Pumps messages first so the card has repainted, then reads the screen DC at the portrait's
// middle; the canvas point becomes a screen point because GetPixel here reads the whole screen,
// not the canvas.
uint32_t cardMiddle(MainWindow& window) {
    pump(150);
    POINT p{kMiddleX, kMiddleY};
    ClientToScreen(window.cardCanvas.hwnd(), &p);
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return testing_support::rgb(c);
}

std::wstring wideOf(const std::string& ansi) {
    // Each byte of the ANSI text gives at most one wide character, so size plus one always fits;
    // the string is then cut to the count MultiByteToWideChar returns, which is zero, and so an
    // empty string, if the conversion fails. "ab" gets a buffer of 3 and ends at length 2.
    std::wstring w(ansi.size() + 1, L'\0');
    w.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()),
                                                     w.data(), static_cast<int>(w.size()))));
    return w;
}

// A drop as the shell hands it over: a DROPFILES header, then the wide paths, each ended
// by a NUL, and one more NUL.
HDROP dropOf(const std::vector<std::wstring>& paths) {
    // For {"a", "b"} the list becomes "a\0b\0\0": each path ends in its own NUL and the extra NUL
    // ends the list; an empty drop is just the one NUL.
    std::wstring list;
    for (const std::wstring& p : paths) {
        list += p;
        list.push_back(L'\0');
    }
    list.push_back(L'\0');
    // GHND makes the block moveable and zero-filled, so any header field not set below is zero.
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    // pFiles is the byte offset of the path list from the block's start; the list sits straight
    // after the header, and fWide says the paths are wide characters.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    // header + 1 points just past the DROPFILES header, where pFiles says the list begins.
    std::memcpy(header + 1, list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

void drop(MainWindow& window, const std::vector<std::string>& paths) {
    std::vector<std::wstring> wide;
    for (const std::string& p : paths) {
        wide.push_back(wideOf(p));
    }
    // SendMessageA waits for the window's handler, so the drop has been dealt with when this
    // returns.
    SendMessageA(window.hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf(wide)), 0);
}

// A 61 × 80 24-bit BMP file of one colour; the same colour gives the same bytes, so tests can
// compare the portrait with solid(...) directly.
std::string solid(Rgb colour) {
    return bmp24(Image(61, 80, colour));
}

// What a refused drop or paste must leave alone: the portrait's bytes, the path box's text, the
// open dialog's file name and the colour on screen at the portrait's middle.
struct CardState {
    std::string picture, pathText, dialogPath;
    uint32_t middle = 0;
};
CardState stateOf(MainWindow& window) {
    return {window.portraitBox.picture(), window.picturePathEdit.text(), window.openPictureDialog.fileName,
            cardMiddle(window)};
}
void expectSame(const CardState& was, MainWindow& window) {
    const CardState now = stateOf(window);
    EXPECT_EQ(now.picture, was.picture);
    EXPECT_EQ(now.pathText, was.pathText);
    EXPECT_EQ(now.dialogPath, was.dialogPath);
    EXPECT_EQ(now.middle, was.middle);
}

TEST(PortraitDrop, TheFirstDroppedFileBecomesThePortraitAsIfChosen) {
    ShownWindow window;
    ASSERT_TRUE(window.ok);
    ScratchFolder folder;
    const std::string portrait = folder.file(sample_cards::lamplighter().name + "头像.bmp");
    ASSERT_TRUE(putFile(portrait, solid(0xC04020)));
    // The colour must not be showing already, or the check after the drop would prove nothing.
    ASSERT_NE(cardMiddle(*window), 0xC04020u);

    drop(*window, {portrait});
    EXPECT_EQ(window->portraitBox.picture(), solid(0xC04020));
    EXPECT_EQ(window->picturePathEdit.text(), portrait);
    EXPECT_EQ(window->openPictureDialog.fileName, portrait) << "the dialog opens on it next time";
    EXPECT_EQ(cardMiddle(*window), 0xC04020u);

    // green.jpg holds BMP bytes and red.bmp a third colour; only the first dropped path counts, so
    // blue (a real PNG) must win and the other two are never read.
    const std::string blue = folder.file("blue.png"), green = folder.file("green.jpg"),
                      red = folder.file("red.bmp");
    ASSERT_TRUE(putFile(blue, pngFile(Image(61, 80, 0x2040C0))));
    ASSERT_TRUE(putFile(green, solid(0x20C040)));
    ASSERT_TRUE(putFile(red, solid(0xE00000)));
    drop(*window, {blue, green, red});
    EXPECT_EQ(window->picturePathEdit.text(), blue);
    EXPECT_EQ(window->openPictureDialog.fileName, blue);
    EXPECT_EQ(cardMiddle(*window), 0x2040C0u);
}

// A portrait dropped from `folder`, as the card is before a change that must not happen.
CardState withPortrait(MainWindow& window, const ScratchFolder& folder, std::string* path = nullptr) {
    const std::string portrait = folder.file("portrait.bmp");
    // The write isn't checked here; callers assert the middle colour of the returned state
    // instead.
    putFile(portrait, solid(0xC04020));
    drop(window, {portrait});
    if (path) {
        *path = portrait;
    }
    return stateOf(window);
}

TEST(PortraitDrop, ANameTheCodePageCannotSpellIsOpenedByItsShortName) {
    ShownWindow window;
    ASSERT_TRUE(window.ok);
    ScratchFolder folder;
    // Hangul lies outside GBK.
    const std::wstring name = wideOf(folder.path()) + L"\\\uD55C\uAE00 portrait.bmp";
    // With no output buffer WideCharToMultiByte only measures; lossy turns true when some
    // character has no form in the ANSI code page, and the assert makes sure the test really runs
    // on such a name.
    BOOL lossy = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, nullptr, 0, nullptr, &lossy);
    ASSERT_TRUE(lossy);
    const std::string bytes = solid(0x2040C0);
    // The file is made with the wide API because no ANSI path can name it.
    HANDLE file =
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);

    // The wide name goes into the drop as it is, not through wideOf, since it has no ANSI
    // spelling.
    SendMessageA(window->hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf({name})), 0);

    EXPECT_EQ(window->portraitBox.picture(), bytes);
    // A '?' is what an unspellable character becomes in ANSI text, so none may reach the path box.
    EXPECT_EQ(window->picturePathEdit.text().find('?'), std::string::npos) << window->picturePathEdit.text();
    EXPECT_EQ(cardMiddle(*window), 0x2040C0u);
}

TEST(PortraitDrop, AVanishedFileOrAFolderLeavesTheCardAsItWas) {
    ShownWindow window;
    ASSERT_TRUE(window.ok);
    ScratchFolder folder;
    std::string portrait;
    const CardState before = withPortrait(*window, folder, &portrait);
    ASSERT_EQ(before.middle, 0xC04020u);

    const std::string gone = folder.file("gone.bmp");
    const std::string inner = folder.file("pictures");
    ASSERT_TRUE(CreateDirectoryA(inner.c_str(), nullptr));
    // A missing file, a folder, a folder first with a good picture second (only the first path
    // counts), and an empty drop: none may change the card.
    for (const auto& paths : {std::vector<std::string>{gone}, std::vector<std::string>{inner},
                              std::vector<std::string>{inner, portrait}, std::vector<std::string>{}}) {
        SCOPED_TRACE(paths.empty() ? "no file" : paths.front());
        drop(*window, paths);
        expectSame(before, *window);
    }
}

// The clipboard holding exactly the given formats and bytes.
void putOnClipboard(HWND owner, const std::vector<std::pair<UINT, std::string>>& items) {
    // On failure ASSERT_TRUE returns from this void function and nothing is put on the clipboard.
    ASSERT_TRUE(OpenClipboard(owner));
    // Emptying removes whatever formats were there before, so only the listed ones remain.
    EmptyClipboard();
    for (const auto& [format, bytes] : items) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        // On success the clipboard takes ownership of the block, so it isn't freed here.
        SetClipboardData(format, block);
    }
    CloseClipboard();
}

void pressCtrlV(HWND target) {
    SetFocus(target);
    BYTE keys[256];
    GetKeyboardState(keys);
    // Marks Ctrl as down in this thread's key state, so a key-state check made while the 'V'
    // key-down is handled sees Ctrl held.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    // lParam 1 is a repeat count of one; the message goes straight to the target through
    // dispatchMessage, not through the input queue.
    MSG msg{target, WM_KEYDOWN, 'V', 1, GetTickCount(), {}};
    dispatchMessage(msg);
    pump(50);
    // Ctrl is released again so later key handling in the same thread doesn't see it held.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
}

// Registering the same name again returns the same format number, so this matches a PNG put on the
// clipboard by name.
const UINT kPng = RegisterClipboardFormatA("PNG");

class PortraitPaste : public testing::Test {
protected:
    void TearDown() override {
        // Empties the clipboard after each test so one test's formats can't be pasted in the next.
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
    }
    ShownWindow window;
};

TEST_F(PortraitPaste, EachPictureFormatOnTheClipboardShowsOnCtrlV) {
    ASSERT_TRUE(window.ok);
    const struct {
        const char* name;
        UINT format;
        std::string bytes;
        uint32_t colour;
    } cases[] = {
        {"PNG", kPng, pngFile(Image(61, 80, 0x2040C0)), 0x2040C0},
        {"CF_DIBV5", CF_DIBV5, dibV5(Image(61, 80, 0x20C040)), 0x20C040},
        {"CF_DIB", CF_DIB, dibOf(bmp24(Image(61, 80, 0xC04020))), 0xC04020},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The path box is cleared first, so the "(剪贴板图片)" check below shows that this paste set
        // it.
        window->picturePathEdit.setText("");
        putOnClipboard(window->hwnd(), {{c.format, c.bytes}});
        // The focus goes to the save button, not a text box, so Ctrl+V can only mean a picture
        // paste.
        pressCtrlV(window->saveButton.hwnd());
        EXPECT_TRUE(window->portraitBox.hasBitmap());
        EXPECT_EQ(window->picturePathEdit.text(), "(剪贴板图片)");
        EXPECT_EQ(cardMiddle(*window), c.colour);
    }
    // PNG goes before the bitmaps when both are there.
    putOnClipboard(window->hwnd(), {{CF_DIB, dibOf(bmp24(Image(61, 80, 0xC04020)))},
                                    {kPng, pngFile(Image(61, 80, 0x2040C0))}});
    // The DIB was put on the clipboard first, yet the PNG's blue is expected, so clipboard order
    // doesn't decide the choice.
    pressCtrlV(window->saveButton.hwnd());
    EXPECT_EQ(cardMiddle(*window), 0x2040C0u);
}

TEST_F(PortraitPaste, InATextBoxTextPastesAsTextAndAPictureAloneIsTaken) {
    ASSERT_TRUE(window.ok);
    // Text, with a picture beside it: the title gets the text, the portrait stays empty.
    const std::string title = sample_cards::lamplighter().title;
    putOnClipboard(window->hwnd(),
                   {{CF_TEXT, title + std::string(1, '\0')}, {CF_DIB, dibOf(bmp24(Image(8, 8, 0xC04020)))}});
    pressCtrlV(window->titleEdit.hwnd());
    EXPECT_EQ(window->titleEdit.text(), title);
    EXPECT_EQ(window->titleLabel.text(), title);
    EXPECT_FALSE(window->portraitBox.hasBitmap());

    // A picture and no text: the picture is pasted, the title keeps its text.
    putOnClipboard(window->hwnd(), {{kPng, pngFile(Image(61, 80, 0x2040C0))}});
    pressCtrlV(window->titleEdit.hwnd());
    EXPECT_EQ(window->titleEdit.text(), title);
    EXPECT_EQ(window->picturePathEdit.text(), "(剪贴板图片)");
    EXPECT_EQ(cardMiddle(*window), 0x2040C0u);
}

TEST_F(PortraitPaste, ALyingBitmapOrACutPngLeavesTheCardAsItWas) {
    ASSERT_TRUE(window.ok);
    ScratchFolder folder;
    const CardState before = withPortrait(*window, folder);
    ASSERT_EQ(before.middle, 0xC04020u);

    std::string tall = dibOf(bmp24(Image(61, 80, 0x2040C0)));
    const int32_t height = 4000;
    // A DIB starts with its BITMAPINFOHEADER, where bytes 8 to 11 hold biHeight: 4000 rows are
    // claimed while the data holds 80.
    std::memcpy(&tall[8], &height, 4);
    std::string deep = dibOf(bmp24(Image(61, 80, 0x2040C0)));
    // Byte 14 of the header is the low byte of biBitCount: 32 bits per pixel claimed over 24-bit
    // pixel data.
    deep[14] = 32;
    // Cutting the last 20 bytes of the PNG removes its whole 12-byte IEND chunk and the end of the
    // chunk before it.
    const std::string png = pngFile(Image(61, 80, 0x2040C0));
    const struct {
        const char* name;
        UINT format;
        std::string bytes;
    } cases[] = {
        {"DIB taller than its data", CF_DIB, tall},
        {"DIB deeper than its data", CF_DIB, deep},
        {"V5 cut short", CF_DIBV5, dibV5(Image(61, 80, 0x2040C0)).substr(0, 300)},
        {"PNG cut short", kPng, png.substr(0, png.size() - 20)},
        {"not a PNG in the PNG format", kPng, bmp24(Image(61, 80, 0x2040C0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putOnClipboard(window->hwnd(), {{c.format, c.bytes}});
        pressCtrlV(window->saveButton.hwnd());
        expectSame(before, *window);
    }
}

} // namespace
