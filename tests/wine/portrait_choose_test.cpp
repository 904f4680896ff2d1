// Choosing the portrait through the real open dialog, worked from a second thread.
#include "pictures/bmp_file.h"
#include "card/render/frame_images_win.h"
#include "app/handlers/handlers_win.h"
#include "truecolour/image_decoding_win.h"
#include "tests/wine/save_test_support_win.h"

#include <vector>

using namespace save_support;

namespace {

// Builds a solid 24-bit BMP; pixelOffset gives a file offset, so subtracting kPixelOffset turns it
// into an index into the pixel rows, and each pixel is written blue, green, red.
std::string solidBmp(int w, int h, unsigned char blue, unsigned char green, unsigned char red) {
    const bmp::Layout24 layout{w, h};
    std::vector<unsigned char> rows(layout.imageSize());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t at = layout.pixelOffset(x, y) - bmp::kPixelOffset;
            rows[at] = blue;
            rows[at + 1] = green;
            rows[at + 2] = red;
        }
    }
    return bmp::fileImage24(layout, rows.data(), rows.size());
}

} // namespace

TEST(PortraitChoose, PictureFromTheOpenDialogGoesToThePortrait) {
    ShownWindow window;
    ASSERT_TRUE(window.ok);
    ScratchFolder folder;
    const std::string path = folder.file("portrait.jpg");
    // The file is a BMP saved under a .jpg name; the portrait keeps raw bytes, so they are
    // compared exactly.
    const std::string bytes = solidBmp(305, 400, 0x20, 0x40, 0xC0);
    ASSERT_TRUE(putFile(path, bytes));
    // The frame of the pair selected now comes back over the new portrait, stretched.
    window->campCombo.setSelectionIndex(1);
    window->healthCombo.setSelectionIndex(1);
    framePanel->setBackType(0);

    std::string prefilled, filterShown, title;
    std::vector<std::string> filters;
    // Runs on a second thread and is given ui to find the dialog, since choosePicture blocks in
    // the modal dialog until the driver accepts or cancels it.
    DialogDriver driver([&](DWORD ui) {
        if (HWND dialog = waitForDialog(ui)) {
            title = windowText(dialog);
            const HWND types = GetDlgItem(dialog, 0x470); // cmb1, the file types
            filterShown = windowText(types);
            const int count = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                char item[256] = {};
                const LRESULT length = SendMessageA(types, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
                // Only items shorter than the 256-byte buffer are read; a longer one is pushed as
                // an empty string.
                if (length < static_cast<LRESULT>(sizeof item)) {
                    SendMessageA(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
                }
                filters.push_back(item);
            }
            prefilled = acceptFileDialog(dialog, path);
        }
    });
    choosePicture(*window);
    driver.join();

    // The first dialog opens with no file name filled in.
    EXPECT_EQ(prefilled, "");
    EXPECT_EQ(filterShown, "图片文件(*.jpg)");
    // Exactly two filters, the first being the one selected.
    EXPECT_EQ(filters, (std::vector<std::string>{
                           "图片文件(*.jpg)", "所有图片(*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.ico;*.cur;*.pcx)"}));
    EXPECT_EQ(window->portraitBox.picture(), bytes);
    EXPECT_EQ(window->picturePathEdit.text(), path);
    EXPECT_EQ(window->openPictureDialog.fileName, path);
    EXPECT_EQ(framePanel->getProperty("PngControl_BackType"), 1);
    EXPECT_TRUE(isDecodedFrom(reinterpret_cast<GpImage*>(framePanel->getProperty("PngControl_BackImage")),
                              *frameImage(1, 1)))
        << "the Minister/Four frame";
}

TEST(PortraitChoose, NextDialogIsPrefilledAndCancelChangesNothing) {
    ShownWindow window;
    ASSERT_TRUE(window.ok);
    ScratchFolder folder;
    const std::string path = folder.file("a.jpg");
    const std::string bytes = solidBmp(8, 8, 1, 2, 3);
    ASSERT_TRUE(putFile(path, bytes));

    // The first choice loads the file normally, so later steps have an earlier path and picture to
    // keep.
    DialogDriver first([&](DWORD ui) {
        if (HWND dialog = waitForDialog(ui)) {
            acceptFileDialog(dialog, path);
        }
    });
    choosePicture(*window);
    first.join();
    ASSERT_EQ(window->portraitBox.picture(), bytes);

    // The file changes on disk; cancelling must not read it again.
    ASSERT_TRUE(putFile(path, "changed"));
    std::string prefilled;
    DialogDriver second([&](DWORD ui) {
        if (HWND dialog = waitForDialog(ui)) {
            prefilled = windowText(fileNameBox(dialog));
            cancelDialog(dialog);
        }
    });
    choosePicture(*window);
    second.join();

    EXPECT_NE(prefilled.find("a.jpg"), std::string::npos) << prefilled;
    EXPECT_EQ(window->portraitBox.picture(), bytes);
    EXPECT_EQ(window->picturePathEdit.text(), path);
    EXPECT_EQ(window->openPictureDialog.fileName, path);

    // Choosing the same file again reads it again.
    DialogDriver third([&](DWORD ui) {
        if (HWND dialog = waitForDialog(ui)) {
            acceptFileDialog(dialog, path);
        }
    });
    choosePicture(*window);
    third.join();
    // Accepting the same path again reads the file again, so the portrait now holds its new
    // content.
    EXPECT_EQ(window->portraitBox.picture(), "changed");
}

// A file held open for writing elsewhere cannot be read: the portrait is cleared, the path shown.
TEST(PortraitChoose, UnreadableFileClearsThePortrait) {
    ShownWindow window;
    ASSERT_TRUE(window.ok);
    ScratchFolder folder;
    const std::string good = folder.file("good.jpg");
    const std::string busy = folder.file("busy.jpg");
    ASSERT_TRUE(putFile(good, solidBmp(4, 4, 9, 9, 9)));
    ASSERT_TRUE(putFile(busy, solidBmp(4, 4, 7, 7, 7)));

    // good is chosen first and loads; busy is chosen next while another handle has it open for
    // writing and shares only reading.
    for (const std::string* path : {&good, &busy}) {
        HANDLE writer = path == &busy ? CreateFileA(busy.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                                      : INVALID_HANDLE_VALUE;
        DialogDriver driver([&](DWORD ui) {
            if (HWND dialog = waitForDialog(ui)) {
                acceptFileDialog(dialog, *path);
            }
        });
        choosePicture(*window);
        driver.join();
        if (writer != INVALID_HANDLE_VALUE) {
            CloseHandle(writer);
        }
    }
    // The failed read empties the portrait instead of keeping good's bytes, while the path box
    // shows the file that was chosen.
    EXPECT_EQ(window->portraitBox.picture(), "");
    EXPECT_EQ(window->picturePathEdit.text(), busy);
}
