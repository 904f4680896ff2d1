// An animated GIF portrait on the card: each new frame shows through the frame's
// window, and the frame stays drawn over the parts of the portrait it covers.
#include "app/handlers/handlers_win.h"
#include "tests/support/use_portrait_win.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/picture_files.h"
#include "tests/wine/save_test_support_win.h"

#include <set>

using namespace save_support;

namespace {

uint32_t screenPixel(HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

TEST(PicBoxCard, AnAnimatedPortraitPlaysUnderTheFrame) {
    ShownWindow window;
    ASSERT_TRUE(window.ok);
    using picture_files::Image;
    usePortrait(*window, picture_files::gifFile({Image(61, 80, 0xFF0000), Image(61, 80, 0x0000FF)},
                                                {0xFF0000, 0x0000FF}, 10));
    pump(100);
    const HWND canvas = window->cardCanvas.hwnd();
    // In the canvas: the middle of the portrait shows through the frame's window; a
    // corner of the portrait lies under the frame's opaque border.
    const int middleX = 14 + 152, middleY = 59 + 200, cornerX = 16, cornerY = 61;
    const uint32_t frameColour = screenPixel(canvas, cornerX, cornerY);
    ASSERT_NE(frameColour, 0xFF0000u);
    ASSERT_NE(frameColour, 0x0000FFu);
    std::set<uint32_t> middle, corner;
    const DWORD end = GetTickCount() + 800;
    while (static_cast<LONG>(GetTickCount() - end) < 0) {
        pump(20);
        middle.insert(screenPixel(canvas, middleX, middleY));
        corner.insert(screenPixel(canvas, cornerX, cornerY));
    }
    EXPECT_EQ(middle, (std::set<uint32_t>{0xFF0000, 0x0000FF}));
    EXPECT_EQ(corner, (std::set<uint32_t>{frameColour}));
}

TEST(PicBoxCard, A16000By12000PhotoShowsInThePortraitBox) {
    // Blocks of 1000 × 1000: 16 × 12 of them, each about 19 × 33 in the box.
    const int cell = 1000;
    const std::string photo = picture_files::blocksJpeg(16000, 12000, cell);
    ShownWindow window;
    ASSERT_TRUE(window.ok);
    usePortrait(*window, photo);
    pump(200);
    ASSERT_TRUE(window->portraitBox.hasBitmap());
    EXPECT_EQ(window->portraitBox.naturalSize().width, 16000);
    EXPECT_EQ(window->portraitBox.decodedSize().width, 2000); // 1/8
    EXPECT_EQ(window->portraitBox.decodedSize().height, 1500);
    // Block centres in the middle of the frame's window keep their colours.
    const HWND canvas = window->cardCanvas.hwnd();
    for (int j = 2; j <= 6; j += 2) {
        for (int i = 3; i <= 14; i += 3) {
            const int x = 14 + (i * cell + cell / 2) * 305 / 16000,
                      y = 59 + (j * cell + cell / 2) * 400 / 12000;
            const uint32_t got = screenPixel(canvas, x, y);
            EXPECT_TRUE(picture_files::closeTo(got, picture_files::blockColour(i, j)))
                << i << "," << j << std::hex << " got " << got;
        }
    }
}

} // namespace
