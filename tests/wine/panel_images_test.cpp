// The panels' images decoded ahead of their use, on a thread of their own.
#include "truecolour/image_decoding_win.h"
#include "truecolour/panel_images_win.h"
#include "truecolour/true_colour_panel_win.h"
#include "tests/wine/truecolour_fixture_win.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace tc_test;

// Partly transparent, with a gradient, so that scaling shows in the pixels.
std::string gradientPng(int w, int h, uint32_t tint) {
    // The top byte, taken as alpha, rises with x and the low byte rises with y, while tint fills
    // the middle bytes. For w = 240 and x = 120, the top byte is 127.
    return makePng(w, h, [=](int x, int y) {
        return (static_cast<uint32_t>(x * 255 / w) << 24) | tint | static_cast<uint32_t>(y * 255 / h);
    });
}

// Copies width × height pixels starting at bits. The product is formed in size_t so large sizes
// don't overflow int.
std::vector<uint32_t> pixelsOf(const ScaledImage& copy) {
    return {copy.bits, copy.bits + static_cast<size_t>(copy.width) * copy.height};
}

// The image and its 120 × 170 copy are prepared ahead. Taking the image adds exactly one live
// decoded image and brings the copy along in its list.
TEST(PanelImages, AnImageDecodedAheadIsTakenWithItsScaledCopyAndDecodedOnce) {
    const std::string bytes = gradientPng(240, 320, 0x00C81E00);
    const size_t live = liveDecodedImageCount();
    prepareBackImageAhead(bytes, 120, 170, 1);
    GpImage* image = panelImages::decodeForPanels(bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(liveDecodedImageCount(), live + 1);

    std::vector<ScaledImage>* copies = panelImages::scaledCopies(image);
    ASSERT_NE(copies, nullptr);
    ASSERT_EQ(copies->size(), 1u) << "the copy made ahead is taken along with the image";
    EXPECT_EQ(copies->front().width, 120);
    EXPECT_EQ(copies->front().height, 170);
    const std::vector<uint32_t> ahead = pixelsOf(copies->front());

    // The same copy made here and now has the same pixels.
    copies->clear();
    // With the list emptied, the copy is scaled here. It must match the one made ahead pixel for
    // pixel, and front ≠ back shows the gradient survived scaling.
    const ScaledImage* here = scaledBackImage(image, 120, 170, 1);
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(pixelsOf(*here), ahead);
    EXPECT_NE(ahead.front(), ahead.back());
}

// The second start takes the first before it begins. finishAhead waits until nothing is at work.
// Two images are then live and each callback ran once, on a thread other than the test's.
TEST(PanelImages, TheWorkAheadRunsOnAnotherThreadAndEachStartTakesTheLast) {
    const std::string first = gradientPng(64, 64, 0x00001E00), second = gradientPng(64, 64, 0x0000C800);
    const size_t live = liveDecodedImageCount();
    std::vector<DWORD> threads;
    auto record = [&](GpImage*, std::vector<ScaledImage>&) { threads.push_back(GetCurrentThreadId()); };
    panelImages::decodeAhead(first, record);
    panelImages::decodeAhead(second, record); // takes the first before it starts
    panelImages::finishAhead();               // as at exit: nothing left at work
    EXPECT_FALSE(panelImages::decodingAhead());
    EXPECT_EQ(liveDecodedImageCount(), live + 2);
    GpImage* a = panelImages::decodeForPanels(first);
    GpImage* b = panelImages::decodeForPanels(second);
    EXPECT_EQ(threads.size(), 2u);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Taking both images ahead-decoded adds no further live image.
    EXPECT_EQ(liveDecodedImageCount(), live + 2);
    for (DWORD t : threads) {
        EXPECT_NE(t, GetCurrentThreadId());
    }
}

// Bytes whose image is already decoded are not decoded again. The callback never runs, the same
// image pointer comes back and the live count stays put.
TEST(PanelImages, NothingIsDecodedAheadForAnImageShownLately) {
    const std::string bytes = gradientPng(64, 64, 0x00FF0000);
    GpImage* image = panelImages::decodeForPanels(bytes);
    ASSERT_NE(image, nullptr);
    const size_t live = liveDecodedImageCount();
    bool ran = false;
    panelImages::decodeAhead(bytes, [&](GpImage*, std::vector<ScaledImage>&) { ran = true; });
    EXPECT_EQ(panelImages::decodeForPanels(bytes), image);
    EXPECT_FALSE(ran);
    EXPECT_EQ(liveDecodedImageCount(), live);
}

// Empty bytes, plain text and a PNG cut in half each give no image. The callback is not run and no
// live image is left behind. The byte count tags each failure.
TEST(PanelImages, BytesThatAreNoImageGiveNoneWhenDecodedAhead) {
    const std::string png = gradientPng(64, 64, 0x000000FF);
    for (const std::string& bytes :
         {std::string(), std::string("not a picture"), png.substr(0, png.size() / 2)}) {
        const size_t live = liveDecodedImageCount();
        bool ran = false;
        panelImages::decodeAhead(bytes, [&](GpImage*, std::vector<ScaledImage>&) { ran = true; });
        EXPECT_EQ(panelImages::decodeForPanels(bytes), nullptr) << bytes.size();
        EXPECT_FALSE(ran) << bytes.size();
        EXPECT_EQ(liveDecodedImageCount(), live) << bytes.size();
    }
}

} // namespace
