// Frame selection on the real main window: applyFrame and the default frame.
#include "app/shell_win.h"
#include "card/render/frame_images_win.h"
#include "app/handlers/handlers_win.h"
#include "truecolour/image_decoding_win.h"
#include "truecolour/panel_images_win.h"
#include "truecolour/true_colour_panel_win.h"
#include "tests/support/use_portrait_win.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/sample_cards_win.h"
#include "tests/wine/shown_card_test_win.h"
#include "tests/wine/window_fixture_win.h"

#include <gtest/gtest.h>

namespace {

GpImage* backImage(HWND canvas) {
    return static_cast<GpImage*>(GetPropA(canvas, "PngControl_BackImage"));
}

// Pixels of an image at a grid of points and at the four gem slots (image coordinates),
// which tells the six frames apart.
std::vector<Gdiplus::ARGB> samples(GpImage* image) {
    std::vector<Gdiplus::ARGB> out;
    for (int x : {596, 626, 656, 686}) {
        Gdiplus::ARGB c = 0;
        gp::GdipBitmapGetPixel(static_cast<GpBitmap*>(image), x, 76, &c);
        out.push_back(c);
    }
    for (int y = 5; y < 1039; y += 97) {
        for (int x = 3; x < 741; x += 61) {
            Gdiplus::ARGB c = 0;
            gp::GdipBitmapGetPixel(static_cast<GpBitmap*>(image), x, y, &c);
            out.push_back(c);
        }
    }
    return out;
}

class FramesTest : public testing_support::ShownCardTest {};

TEST_F(FramesTest, TheDefaultFrameIsLordThreeStretchedOnTheCanvas) {
    HWND canvas = shown->cardCanvas.hwnd();
    EXPECT_EQ(framePanel->getWindow(), canvas);
    EXPECT_EQ(framePanel->getProperty("PngControl_Type"), 2);
    EXPECT_EQ(framePanel->getProperty("PngControl_BackType"), 1);
    GpImage* fresh = decodeImage(*frameImage(0, 0));
    EXPECT_EQ(samples(backImage(canvas)), samples(fresh));
    disposeImage(fresh);
    // Scaled for the canvas while the window was made: the first paint found that copy
    // and made no other.
    std::vector<ScaledImage>* copies = panelImages::scaledCopies(backImage(canvas));
    ASSERT_NE(copies, nullptr);
    ASSERT_EQ(copies->size(), 1u);
    RECT r{};
    GetWindowRect(canvas, &r);
    EXPECT_EQ(copies->front().width, r.right - r.left);
    EXPECT_EQ(copies->front().height, r.bottom - r.top);
}

// Before any switch in this process: the frames prepared after start-up are each decoded
// once and scaled for the canvas, so that a first switch finds both done.
TEST_F(FramesTest, FramesPreparedAfterStartUpAreReadyForTheirFirstSwitch) {
    shown->prepareFramesWhenIdle();
    for (int waited = 0; !allFramesPrepared() && waited < 10000; waited += 50) {
        testing_support::pump(50);
    }
    ASSERT_TRUE(allFramesPrepared());
    RECT r{};
    GetWindowRect(shown->cardCanvas.hwnd(), &r);
    for (int camp = 0; camp < 3; ++camp) {
        for (int health = 0; health < 2; ++health) {
            const size_t live = liveDecodedImageCount();
            GpImage* image = panelImages::decodeForPanels(*frameImage(camp, health));
            EXPECT_EQ(liveDecodedImageCount(), live) << camp << "," << health << " was decoded again";
            std::vector<ScaledImage>* copies = panelImages::scaledCopies(image);
            ASSERT_NE(copies, nullptr);
            ASSERT_FALSE(copies->empty()) << camp << "," << health;
            EXPECT_EQ(copies->front().width, r.right - r.left);
            EXPECT_EQ(copies->front().height, r.bottom - r.top);
        }
    }
}

TEST_F(FramesTest, EverySelectionShowsItsOwnFrame) {
    HWND canvas = shown->cardCanvas.hwnd();
    std::vector<std::vector<Gdiplus::ARGB>> seen;
    for (int camp = 2; camp >= 0; --camp) {
        for (int health = 1; health >= 0; --health) {
            shown->campCombo.setSelectionIndex(camp);
            shown->healthCombo.setSelectionIndex(health);
            framePanel->setBackType(0);
            applyFrame(*shown);
            EXPECT_EQ(framePanel->getProperty("PngControl_BackType"), 1) << camp << "," << health;
            GpImage* fresh = decodeImage(*frameImage(camp, health));
            EXPECT_EQ(samples(backImage(canvas)), samples(fresh)) << camp << "," << health;
            for (const auto& other : seen) {
                EXPECT_NE(samples(fresh), other) << camp << "," << health << " looks like another frame";
            }
            seen.push_back(samples(fresh));
            disposeImage(fresh);
        }
    }
}

// The card's texts lie over the frame: a switch away and back shows the card as it was,
// texts included, pixel for pixel.
TEST_F(FramesTest, TheTextsStayOnTheCardAcrossASwitch) {
    const sample_cards::Card& card = sample_cards::lamplighter();
    SetWindowTextA(shown->nameEdit.hwnd(), card.name.c_str());
    SetWindowTextA(shown->skill1NameEdit.hwnd(), card.skill1Name.c_str());
    testing_support::pump(200);
    const testing_support::Pixels before = testing_support::readWindow(shown->cardCanvas.hwnd());
    for (int camp : {1, 0}) {
        shown->campCombo.setSelectionIndex(camp);
        applyFrame(*shown);
        testing_support::pump(200);
    }
    EXPECT_EQ(testing_support::readWindow(shown->cardCanvas.hwnd()).data, before.data);
}

// A switch paints the card at once, bottom first: no paint of it is left to the queue,
// and the card is then what a whole repaint of it gives, pixel for pixel (a frame
// composed over the last one rather than over what lies beneath would differ).
TEST_F(FramesTest, ASwitchPaintsTheCardAtOnceAsAWholeRepaintWould) {
    usePortrait(*shown, picture_files::blocksJpeg(305, 400, 16));
    const sample_cards::Card& sample = sample_cards::ironsmith();
    SetWindowTextA(shown->nameEdit.hwnd(), sample.name.c_str());
    SetWindowTextA(shown->skill1NoteEdit.hwnd(), sample.skill1Note.c_str());
    testing_support::pump(200);
    const HWND top = shown->hwnd(), canvas = shown->cardCanvas.hwnd();
    std::vector<HWND> card = {canvas, shown->portraitBox.hwnd()};
    for (HWND label = GetWindow(canvas, GW_CHILD); label; label = GetWindow(label, GW_HWNDNEXT)) {
        card.push_back(label);
    }
    for (int camp : {1, 2, 0}) {
        shown->campCombo.setSelectionIndex(camp);
        applyFrame(*shown);
        for (HWND w : card) {
            EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE)) << "camp " << camp << ": a paint left queued";
        }
        testing_support::pump(100);
        const testing_support::Pixels atOnce = testing_support::readWindow(canvas);

        RECT r{};
        GetWindowRect(canvas, &r);
        MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&r), 2);
        RedrawWindow(top, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        testing_support::pump(200);
        EXPECT_EQ(testing_support::readWindow(canvas).data, atOnce.data) << "camp " << camp;
    }
}

TEST_F(FramesTest, NoSelectionLeavesTheFrameShown) {
    HWND canvas = shown->cardCanvas.hwnd();
    shown->campCombo.setSelectionIndex(1);
    shown->healthCombo.setSelectionIndex(1);
    applyFrame(*shown);
    GpImage* before = backImage(canvas);
    const size_t live = liveDecodedImageCount();
    for (auto [camp, health] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{-1, -1}}) {
        shown->campCombo.setSelectionIndex(camp);
        shown->healthCombo.setSelectionIndex(health);
        applyFrame(*shown);
        EXPECT_EQ(backImage(canvas), before);
    }
    EXPECT_EQ(liveDecodedImageCount(), live);
    EXPECT_FALSE(frameImage(3, 0));
    EXPECT_FALSE(frameImage(0, 2));
}

// Switching back and forth keeps one decode per frame, not one per switch.
TEST_F(FramesTest, SwitchingFramesKeepsNoMoreThanTheSixDecoded) {
    for (int i = 0; i < 1000; ++i) {
        shown->campCombo.setSelectionIndex(i % 3);
        shown->healthCombo.setSelectionIndex((i / 3) % 2);
        applyFrame(*shown);
        if (i % 100 == 0) {
            testing_support::pump(20);
        }
    }
    EXPECT_LE(liveDecodedImageCount(), 6u);
    testing_support::pump(200);
    GpImage* fresh = decodeImage(*frameImage(999 % 3, (999 / 3) % 2));
    EXPECT_EQ(samples(backImage(shown->cardCanvas.hwnd())), samples(fresh));
    disposeImage(fresh);
}

// ---- One accepted choice in a combo box runs applyFrame once

// A real click at a screen point, through the input queue as a user's mouse would.
void clickAt(POINT p) {
    SetCursorPos(p.x, p.y);
    INPUT in[2] = {};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = p.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
        i.mi.dy = p.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in[0], sizeof(INPUT));
    testing_support::pump(100);
    SendInput(1, &in[1], sizeof(INPUT));
    testing_support::pump(300);
}

void pressKey(WORD key) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = key;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
    testing_support::pump(300);
}

// Drops the list with a click on the box, then clicks the item.
void pickWithMouse(HWND combo, int item) {
    RECT box{};
    GetWindowRect(combo, &box);
    clickAt({(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo, &info);
    RECT itemRect{};
    SendMessageA(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(item),
                 reinterpret_cast<LPARAM>(&itemRect));
    POINT p{(itemRect.left + itemRect.right) / 2, (itemRect.top + itemRect.bottom) / 2};
    ClientToScreen(info.hwndList, &p);
    clickAt(p);
}

TEST_F(FramesTest, OneChoiceAppliesTheFrameOnce) {
    HWND main = shown->hwnd();
    SetForegroundWindow(main);
    testing_support::pump(200);
    struct Case {
        const char* how;
        ComboBox* combo;
        int item;
    };
    for (const Case& c :
         {Case{"camp by mouse", &shown->campCombo, 1}, Case{"health by mouse", &shown->healthCombo, 1},
          Case{"camp by mouse", &shown->campCombo, 2}}) {
        const unsigned before = applyFrameRuns();
        pickWithMouse(c.combo->hwnd(), c.item);
        ASSERT_EQ(c.combo->selectionIndex(), c.item) << c.how << ": the click did not reach the list";
        EXPECT_FALSE(SendMessageA(c.combo->hwnd(), CB_GETDROPPEDSTATE, 0, 0)) << c.how;
        EXPECT_EQ(applyFrameRuns() - before, 1u) << c.how;
    }
    GpImage* fresh = decodeImage(*frameImage(2, 1));
    EXPECT_EQ(samples(backImage(shown->cardCanvas.hwnd())), samples(fresh));
    disposeImage(fresh);

    // Arrow keys on the closed box: each step is a choice of its own.
    SetFocus(shown->campCombo.hwnd());
    for (int expected : {1, 0}) {
        const unsigned before = applyFrameRuns();
        pressKey(VK_UP);
        ASSERT_EQ(shown->campCombo.selectionIndex(), expected);
        EXPECT_EQ(applyFrameRuns() - before, 1u) << "up arrow to " << expected;
    }
    fresh = decodeImage(*frameImage(0, 1));
    EXPECT_EQ(samples(backImage(shown->cardCanvas.hwnd())), samples(fresh));
    disposeImage(fresh);
}

} // namespace
