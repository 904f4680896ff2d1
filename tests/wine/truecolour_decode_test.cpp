// Decoding image files held in memory.
#include "card/render/frame_images_win.h"
#include "truecolour/image_decoding_win.h"
#include "winapi/memory_stream_win.h"
#include "tests/wine/truecolour_fixture_win.h"

#include <gtest/gtest.h>

namespace {

using namespace tc_test;

// The image drawn 1:1 onto a 32-bpp DIB over opaque black.
Pixels drawn(GpImage* image, int w, int h) {
    // The negative height makes the DIB top-down, so row 0 of the bitmap is the image's top row,
    // which matches the x,y order of readBitmap.
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    GpGraphics* g = nullptr;
    gp::GdipCreateFromHDC(dc, &g);
    // The image is drawn into a rectangle exactly w by h, so when w and h are the image's own size
    // each source pixel lands on one DIB pixel.
    gp::GdipDrawImageRectI(g, image, 0, 0, w, h);
    gp::GdipDeleteGraphics(g);
    // GdiFlush makes pending GDI drawing reach the DIB before it is deselected and read back.
    GdiFlush();
    // The DIB is deselected before readBitmap and DeleteObject use it, because a bitmap still
    // selected into a DC cannot be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    Pixels p = readBitmap(dib, w, h);
    DeleteObject(dib);
    return p;
}

// Walks all six frames, three camps by two health states, and checks each frame's size and that
// its pixel format carries alpha.
TEST(TrueColourDecode, EveryFrameImageIs741By1039) {
    for (int camp = 0; camp < 3; ++camp) {
        for (int health = 0; health < 2; ++health) {
            auto frame = frameImage(camp, health);
            ASSERT_TRUE(frame);
            GpImage* image = decodeImage(*frame);
            ASSERT_NE(image, nullptr) << camp << "," << health;
            Gdiplus::REAL w = 0, h = 0;
            gp::GdipGetImageDimension(image, &w, &h);
            EXPECT_EQ(w, 741.0f);
            EXPECT_EQ(h, 1039.0f);
            Gdiplus::PixelFormat format = 0;
            gp::GdipGetImagePixelFormat(image, &format);
            // PixelFormatAlpha is a flag bit inside the format value, so a bitwise test accepts
            // any format that has alpha.
            EXPECT_TRUE(format & PixelFormatAlpha) << std::hex << format;
            disposeImage(image);
        }
    }
    // Every decode above is paired with disposeImage, so the live counter must be back at zero; a
    // leaked frame would leave it above.
    EXPECT_EQ(liveDecodedImageCount(), 0u);
}

// The cases are empty input, plain text, zeros and two cut-short copies of a real frame; each must
// give null rather than a partly decoded image.
TEST(TrueColourDecode, BytesThatAreNoImageGiveNone) {
    std::string frame(*frameImage(0, 0));
    const std::string cases[] = {
        "",
        "not an image at all",
        std::string(4096, '\0'),
        frame.substr(0, 8),  // the signature alone
        frame.substr(0, 40), // signature and header, no pixel data
    };
    for (const std::string& bytes : cases) {
        EXPECT_EQ(decodeImage(bytes), nullptr) << bytes.size() << " bytes";
    }
    // Nothing stays behind a failed decode.
    EXPECT_EQ(liveDecodedImageCount(), 0u);
}

TEST(TrueColourDecode, TwoDecodesOfOneByteStringAreIndependent) {
    std::string bytes = makePng(8, 8, [](int x, int) { return x < 4 ? 0xFF0000FFu : 0x80FF0000u; });
    GpImage* first = decodeImage(bytes);
    GpImage* second = decodeImage(bytes);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Each image reads its own copy: neither the caller's bytes nor the other image matter.
    bytes.assign(bytes.size(), 'x');
    // Disposing one image leaves a count of one, so the counter counts images and not byte
    // strings.
    disposeImage(first);
    EXPECT_EQ(liveDecodedImageCount(), 1u);
    Pixels p = drawn(second, 8, 8);
    EXPECT_EQ(p.rgb(1, 1), 0x0000FFu);
    // The right half is red at alpha 0x80 over black: 255 * 128 / 255 = 128, that is 0x80 in the
    // red channel, with a tolerance of 2 for rounding.
    EXPECT_TRUE(similar(p.rgb(6, 6), 0x800000u, 2)) << std::hex << p.rgb(6, 6);
    disposeImage(second);
    EXPECT_EQ(liveDecodedImageCount(), 0u);
}

// Twenty decode-and-dispose rounds in between check that later decodes do not reuse or free the
// first image's data.
TEST(TrueColourDecode, AnImageStillDrawsAfterLaterDecodes) {
    GpImage* image = decodeImage(solidPng(4, 4, 0xFF00FF00u));
    ASSERT_NE(image, nullptr);
    for (int i = 0; i < 20; ++i) {
        disposeImage(decodeImage(solidPng(4, 4, 0xFF000000u | static_cast<uint32_t>(i))));
    }
    EXPECT_EQ(drawn(image, 4, 4).rgb(2, 2), 0x00FF00u);
    disposeImage(image);
}

// A default-constructed stream has no block yet: size 0, no IStream and an empty read.
TEST(TrueColourDecode, MemoryStreamModes) {
    GlobalMemoryStream fresh;
    EXPECT_EQ(fresh.size(), 0u);
    EXPECT_EQ(fresh.getStream(), nullptr);
    EXPECT_EQ(fresh.readBytes(), "");

    GlobalMemoryStream empty;
    IStream* stream = empty.createStream();
    ASSERT_NE(stream, nullptr);
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    EXPECT_EQ(stat.cbSize.QuadPart, 0u);
    // GlobalFlags returns GMEM_INVALID_HANDLE for a bad handle, so this checks that createStream
    // with no bytes still allocates a block.
    EXPECT_TRUE(GlobalFlags(empty.block) != GMEM_INVALID_HANDLE);
    // It grows when written to.
    ULONG written = 0;
    EXPECT_EQ(stream->Write("abc", 3, &written), S_OK);
    // Only the first three bytes are compared, because the block may have grown past what was
    // written.
    EXPECT_EQ(empty.readBytes().substr(0, 3), "abc");

    GlobalMemoryStream filled;
    ASSERT_NE(filled.createStream(std::string_view("PNG!", 4)), nullptr);
    EXPECT_EQ(filled.readBytes(), "PNG!");
    char back[4] = {};
    ULONG read = 0;
    // The read starts at the beginning, so the stream position must be at zero after createStream
    // fills it.
    filled.getStream()->Read(back, 4, &read);
    EXPECT_EQ(std::string(back, read), "PNG!");
}

// A copy shares the block; it must stay readable when the original goes.
TEST(TrueColourDecode, MemoryStreamCopyOutlivesItsOriginal) {
    auto original = std::make_unique<GlobalMemoryStream>();
    original->createStream(std::string_view("frame bytes"));
    std::unique_ptr<GlobalMemoryStream> copy = original->copy();
    // The same block and the same IStream pointer show that the copy shares them rather than
    // duplicating them.
    EXPECT_EQ(copy->block, original->block);
    EXPECT_EQ(copy->getStream(), original->getStream());
    // Destroying the original must not free the block the copy still uses.
    original.reset();
    EXPECT_EQ(copy->readBytes(), "frame bytes");
    char back[5] = {};
    ULONG read = 0;
    // The shared stream's position is wherever the last read left it, so it is reset before the
    // five bytes are read.
    copy->getStream()->Seek({}, STREAM_SEEK_SET, nullptr);
    copy->getStream()->Read(back, 5, &read);
    EXPECT_EQ(std::string(back, read), "frame");
}

} // namespace
