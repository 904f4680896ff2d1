// Pasting a picture from the clipboard as the portrait.
#include "app/handlers/portrait_win.h"

#include "pictures/clipboard_dib.h"
#include "app/main_window_win.h"
#include "pictures/bmp_file.h"
#include "winapi/file_io_win.h"
#include "app/handlers/handlers_win.h"

#include <vector>

const char* const kClipboardPictureName = "(剪贴板图片)";

namespace {

// The clipboard, open while this lives. Another program may hold it for a moment.
class OpenClipboardScope {
public:
    // At most five tries, sleeping 10 ms after each failure, about 50 ms in all; open_ stays false
    // if every try fails.
    explicit OpenClipboardScope(HWND owner) {
        for (int attempt = 0; attempt < 5 && !open_; ++attempt) {
            open_ = OpenClipboard(owner) != FALSE;
            if (!open_) {
                Sleep(10);
            }
        }
    }
    ~OpenClipboardScope() {
        if (open_) {
            CloseClipboard();
        }
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    // Callers must test this before using the clipboard.
    explicit operator bool() const { return open_; }

private:
    bool open_ = false;
};

// A copy of what the clipboard holds in `format`: as many bytes as its memory block really has.
std::string clipboardBytes(HWND owner, UINT format) {
    OpenClipboardScope open(owner);
    if (!open) {
        return {};
    }
    HANDLE data = GetClipboardData(format);
    // GlobalSize is the block's size, which can be larger than the data put in it. A missing
    // handle gives 0.
    const SIZE_T size = data ? GlobalSize(data) : 0;
    if (size == 0 || size > kMaxReadFileSize) {
        return {};
    }
    const void* bytes = GlobalLock(data);
    if (!bytes) {
        return {};
    }
    // Copied while locked; the clipboard closes only when open goes out of scope, after the copy.
    std::string copy(static_cast<const char*>(bytes), size);
    GlobalUnlock(data);
    return copy;
}

UINT pngFormat() {
    // The same name returns the same id on every call, so the comparison in pastePicture matches.
    return RegisterClipboardFormatA("PNG");
}

bool clipboardHasText() {
    return IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_UNICODETEXT) ||
           IsClipboardFormatAvailable(CF_OEMTEXT);
}

// A box the user types into: an edit control that is not read-only.
bool isTextBox(HWND w) {
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    // A read-only edit box does not count, so Ctrl+V there takes a picture.
    return lstrcmpiA(cls, "Edit") == 0 && !(GetWindowLongA(w, GWL_STYLE) & ES_READONLY);
}

bool held(int key) {
    // The high bit is set while the key is down.
    return (GetKeyState(key) & 0x8000) != 0;
}

} // namespace

bool clipboardHasPicture() {
    return IsClipboardFormatAvailable(pngFormat()) || IsClipboardFormatAvailable(CF_DIBV5) ||
           IsClipboardFormatAvailable(CF_DIB);
}

std::string bmpFileOfDib(const std::string& dib, COLORREF background) {
    std::vector<unsigned char> pixels;
    // The decoder calls this for a w × h buffer whose rows are dibStride(w) bytes apart; the
    // pointer stays valid until the next resize.
    const PixelAllocator keep = [&pixels](int w, int h) {
        pixels.resize(dibStride(w) * static_cast<size_t>(h));
        return pixels.data();
    };
    DibRequest request;
    // COLORREF keeps red in its low byte; this reorders it into 0xRRGGBB, so RGB(0x12,0x34,0x56)
    // becomes 0x123456.
    request.background = (GetRValue(background) << 16) | (GetGValue(background) << 8) | GetBValue(background);
    PictureSize size;
    if (!readPackedDib(ByteSpan(dib), keep, request, &size)) {
        return {};
    }
    return bmp::fileImage24TopDown({size.width, size.height}, pixels.data(), dibStride(size.width));
}

bool pastePicture(MainWindow& window) {
    const UINT png = pngFormat();
    // Formats are tried in this order; one that fails to read or decode falls through to the next.
    for (UINT format : {png, static_cast<UINT>(CF_DIBV5), static_cast<UINT>(CF_DIB)}) {
        if (!IsClipboardFormatAvailable(format)) {
            continue;
        }
        const std::string bytes = clipboardBytes(window.hwnd(), format);
        std::string file;
        if (format == png) {
            // PNG bytes are used only when their content is detected as PNG.
            file = detectPictureFormat(bytes) == PictureFormat::Png ? bytes : std::string();
        } else {
            file = bmpFileOfDib(bytes, window.portraitBox.backgroundRgb());
        }
        // Only a picture that decodes replaces the portrait; the box keeps it decoded.
        auto shared = std::make_shared<const std::string>(std::move(file));
        // Empty means reading or converting failed.
        if (!shared->empty() && window.portraitBox.replacePicture(shared)) {
            window.document.setPortrait(shared, kClipboardPictureName);
            applyFrame(window);
            return true;
        }
    }
    return false;
}

bool onPasteKey(MainWindow& window, const MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != 'V' || !held(VK_CONTROL) || held(VK_SHIFT) ||
        held(VK_MENU)) {
        return false;
    }
    // A text box with text on the clipboard, or a clipboard with no picture, leaves the key to the
    // control.
    if ((isTextBox(msg.hwnd) && clipboardHasText()) || !clipboardHasPicture()) {
        return false; // the text box pastes its text as usual
    }
    // The key counts as taken even when no format decoded.
    pastePicture(window);
    return true;
}
