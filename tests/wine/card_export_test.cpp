// Writing an exported card: each format read back by the platform's decoder, and the
// faults that must leave an existing file as it was.
#include "card/encode/card_image_files_win.h"
#include "app/handlers/card_menu_win.h"
#include "winapi/gdiplus_win.h"
#include "truecolour/image_decoding_win.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// A 741 × 1039 card: transparent on the left, opaque red on the right.
CardPixels halfClear() {
    // Columns 0 to 299 hold 0, fully transparent. Columns 300 to 740 hold 0xFFE01020: alpha 0xFF,
    // red 0xE0. Rows are pushed with y outer, so index = y * width + x.
    CardPixels p;
    p.width = 741;
    p.height = 1039;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            p.argb.push_back(x < 300 ? 0u : 0xFFE01020u);
        }
    }
    return p;
}

// Every call returns the same folder under the temp path; CreateDirectoryA failing because the
// folder already exists is ignored, so reruns reuse it.
std::string folder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string dir = std::string(temp) + "tarvok-export-test";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

// A missing or unreadable file gives an empty string.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const std::string& path, const std::string& bytes) {
    // The read-only flag is cleared first, so a file left read-only by an interrupted run can
    // still be overwritten.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// PNG is expected to decode as 32-bit ARGB. JPEG and BMP are expected to decode as 24-bit RGB with
// no alpha.
TEST(CardExportWrite, EachFormatReadsBackAtItsSize) {
    const std::string dir = folder();
    const struct {
        ExportFormat format;
        const char* name;
        Gdiplus::PixelFormat pixels;
    } cases[] = {{ExportFormat::Png, "\\c.png", PixelFormat32bppARGB},
                 {ExportFormat::Jpeg, "\\c.jpg", PixelFormat24bppRGB},
                 {ExportFormat::Bmp, "\\c.bmp", PixelFormat24bppRGB}};
    for (const auto& c : cases) {
        const std::string path = dir + c.name;
        // The old file is removed first so that what gets decoded was written by this call.
        DeleteFileA(path.c_str());
        ASSERT_TRUE(writeCardImage(path, halfClear(), c.format)) << c.name;
        GpImage* image = decodeImage(contentOf(path));
        ASSERT_NE(image, nullptr) << c.name;
        UINT w = 0, h = 0;
        gp::GdipGetImageWidth(image, &w);
        gp::GdipGetImageHeight(image, &h);
        Gdiplus::PixelFormat format = 0;
        gp::GdipGetImagePixelFormat(image, &format);
        EXPECT_EQ(w, 741u);
        EXPECT_EQ(h, 1039u);
        EXPECT_EQ(format, c.pixels) << c.name;
        Gdiplus::ARGB left = 0, right = 0;
        gp::GdipBitmapGetPixel(static_cast<GpBitmap*>(image), 100, 500, &left);
        gp::GdipBitmapGetPixel(static_cast<GpBitmap*>(image), 600, 500, &right);
        // PNG keeps the clear part; the others show white there.
        EXPECT_EQ(left >> 24, c.format == ExportFormat::Png ? 0u : 255u) << c.name;
        if (c.format != ExportFormat::Png) {
            EXPECT_GE(left & 0xFF, 250u) << c.name;
        }
        EXPECT_GE((right >> 16) & 0xFF, 0xD8u) << c.name;
        disposeImage(image);
        DeleteFileA(path.c_str());
    }
}

// Four writes fail: a read-only target, a target held open, a missing folder and empty pixels.
// After each, the old bytes must be unchanged, and no "~tvk*" file may remain in the folder.
TEST(CardExportWrite, AFailedWriteLeavesTheOldFile) {
    const std::string dir = folder();
    const std::string path = dir + "\\old.png";

    put(path, "the old card");
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(writeCardImage(path, halfClear(), ExportFormat::Png));
    EXPECT_EQ(contentOf(path), "the old card");
    // The attribute is reset so that the next case fails on sharing alone, not on read-only.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    // Share mode 0 denies every other open of the file until CloseHandle.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(writeCardImage(path, halfClear(), ExportFormat::Jpeg));
    CloseHandle(held);
    EXPECT_EQ(contentOf(path), "the old card");

    EXPECT_FALSE(writeCardImage(dir + "\\no such folder\\card.png", halfClear(), ExportFormat::Png));
    EXPECT_FALSE(writeCardImage(path, CardPixels{}, ExportFormat::Bmp)); // nothing to write
    EXPECT_EQ(contentOf(path), "the old card");

    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((dir + "\\~tvk*").c_str(), &found);
    // found is zero-initialised, so cFileName is empty unless a match was found.
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a temporary file was left: " << found.cFileName;
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
    }
    DeleteFileA(path.c_str());
}

} // namespace
