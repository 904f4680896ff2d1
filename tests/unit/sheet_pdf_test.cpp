// The print sheets' PDF as others read it: pdfinfo for the pages, pdfimages for the
// embedded cards, pdftoppm for where the cards and the cut marks land on the page.
#include "batch/sheets/card_bleed.h"
#include "batch/sheets/sheet_pdf.h"
#include "tests/support/picture_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class StringSink : public ByteSink {
public:
    std::string bytes;
    size_t writes = 0;
    size_t failAfter = SIZE_MAX; // bytes taken before the disk is "full"
    bool write(const char* data, size_t size) override {
        ++writes;
        if (bytes.size() + size > failAfter) {
            return false;
        }
        bytes.append(data, size);
        return true;
    }
};

// A card of one colour whose top-left corner is transparent.
CardPixels card(uint32_t rgb, CardSize size = kPrintCard) {
    CardPixels p;
    p.width = size.width;
    p.height = size.height;
    p.argb.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height), 0xFF000000 | rgb);
    for (int y = 0; y < size.height / 8; ++y) {
        for (int x = 0; x < size.width / 8; ++x) {
            p.argb[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)] = 0;
        }
    }
    return p;
}

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("sheet-pdf-" + std::to_string(getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return out;
    }
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

std::string infoField(const std::string& info, const std::string& name) {
    const size_t at = info.find(name + ":");
    if (at == std::string::npos) {
        return {};
    }
    const size_t start = info.find_first_not_of(' ', at + name.size() + 1);
    return info.substr(start, info.find('\n', start) - start);
}

// One line of `pdfimages -list`: page, width, height, encoding, object, x-ppi, y-ppi.
struct ListedImage {
    int page = 0, width = 0, height = 0, object = 0, xppi = 0, yppi = 0;
    std::string encoding;
};

std::vector<ListedImage> listImages(const fs::path& pdf) {
    std::istringstream lines(run("pdfimages -list '" + pdf.string() + "'"));
    std::vector<ListedImage> images;
    std::string line;
    std::getline(lines, line); // header
    std::getline(lines, line); // rule
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        ListedImage i;
        std::string num, type, color, comp, bpc, interp, generation;
        f >> i.page >> num >> type >> i.width >> i.height >> color >> comp >> bpc >> i.encoding >> interp >>
            i.object >> generation >> i.xppi >> i.yppi;
        images.push_back(i);
    }
    return images;
}

// A page rendered by pdftoppm without smoothing, as 0xRRGGBB pixels.
struct Page {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(double x, double y) const {
        return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

constexpr int kDpi = 100;

Page renderPage(const fs::path& pdf, int page) {
    const fs::path prefix = pdf.parent_path() / "page";
    run("pdftoppm -r " + std::to_string(kDpi) + " -aa no -aaVector no -singlefile -f " +
        std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf.string() + "' '" + prefix.string() +
        "'");
    std::ifstream in(prefix.string() + ".ppm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Page p;
    in >> magic >> p.width >> p.height >> maxValue;
    in.get();
    std::vector<unsigned char> bytes(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (magic != "P6" || !in) {
        return {};
    }
    for (size_t k = 0; k < bytes.size(); k += 3) {
        p.rgb.push_back(uint32_t{bytes[k]} << 16 | uint32_t{bytes[k + 1]} << 8 | bytes[k + 2]);
    }
    return p;
}

bool near(uint32_t got, uint32_t want, unsigned tolerance = 12) {
    return picture_files::nearColour(got, want, tolerance);
}

// A thin line lands on one of the pixels next to where it lies.
bool darkNear(const Page& page, double x, double y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (near(page.at(x + dx, y + dy), 0x000000, 100)) {
                return true;
            }
        }
    }
    return false;
}

double px(double points) {
    return points * kDpi / 72.0;
}

// The cards' colours, the run of cards from the first to the last in them, on a row of the page.
std::pair<double, double> coloured(const Page& page, double y, uint32_t colour) {
    int first = -1, last = -1;
    for (int x = 0; x < page.width; ++x) {
        if (near(page.at(x, y), colour)) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return {first, last + 1};
}

const uint32_t kRed = 0xC02020, kGreen = 0x20A040, kBlue = 0x2040C0;

} // namespace

TEST(SheetPdf, PagesCardsAndCutMarksAsReadersSeeThem) {
    TempDir dir;
    const SheetLayout layout = *layoutSheet({Paper::A4, 0, true});
    SheetPdf pdf(layout);
    ASSERT_TRUE(pdf.addCard(sheetCardJpeg(card(kRed), 0), 4));
    ASSERT_TRUE(pdf.addCard(sheetCardJpeg(card(kGreen), 0), 5));
    ASSERT_TRUE(pdf.addCard(sheetCardJpeg(card(kBlue), 0), 2));
    StringSink sink;
    ASSERT_TRUE(pdf.write(sink)) << pdf.error();
    EXPECT_EQ(pdf.pages(), 2);
    const fs::path file = dir.path / "sheets.pdf";
    std::ofstream(file, std::ios::binary) << sink.bytes;

    const std::string info = run("pdfinfo '" + file.string() + "'");
    EXPECT_EQ(infoField(info, "Pages"), "2") << info;
    EXPECT_EQ(infoField(info, "Page size"), "595.276 x 841.89 pts (A4)") << info;

    // Each distinct card embedded once, at its pixels and 300 dpi; every copy the same object.
    const std::vector<ListedImage> images = listImages(file);
    ASSERT_EQ(images.size(), 11u);
    std::map<int, int> copies;
    for (const ListedImage& i : images) {
        ++copies[i.object];
        EXPECT_EQ(i.width, 741);
        EXPECT_EQ(i.height, 1039);
        EXPECT_EQ(i.encoding, "jpeg");
        EXPECT_EQ(i.xppi, 300);
        EXPECT_EQ(i.yppi, 300);
    }
    EXPECT_EQ(copies.size(), 3u);
    EXPECT_EQ(images.front().page, 1);
    EXPECT_EQ(images.back().page, 2);

    // Page 1: four red cards, then five green, row by row; a copy's transparent corner is white.
    const Page one = renderPage(file, 1);
    ASSERT_EQ(one.width, 827);
    for (int k = 0; k < 9; ++k) {
        const SheetBox& c = layout.cards[static_cast<size_t>(k)];
        const uint32_t want = k < 4 ? kRed : kGreen;
        EXPECT_TRUE(near(one.at(px(c.x + c.width / 2), px(c.y + c.height / 2)), want)) << "card " << k;
        EXPECT_TRUE(near(one.at(px(c.x) + 3, px(c.y) + 3), 0xFFFFFF)) << "card " << k << "'s corner";
    }
    // Exact size: three cards side by side span 3 × 741/300 inches, the row's cards its height.
    const SheetBox& first = layout.cards[0];
    const auto [left, right] = coloured(one, px(first.y + first.height / 2), kRed);
    EXPECT_NEAR(right - left, 3 * 741.0 / 300 * kDpi, 1.5);
    EXPECT_NEAR(left, px(first.x), 1);
    // Every cut mark is drawn, and the space between it and the cards is clear.
    const std::vector<SheetLine> marks = cutMarks(layout, 9);
    ASSERT_EQ(marks.size(), 16u);
    for (const SheetLine& m : marks) {
        const double midX = px((m.x1 + m.x2) / 2), midY = px((m.y1 + m.y2) / 2);
        EXPECT_TRUE(darkNear(one, midX, midY)) << "mark at " << m.x1 << "," << m.y1;
    }
    EXPECT_TRUE(near(one.at(px(first.x - kMarkGapPt / 2), px(first.y) - 1), 0xFFFFFF));
    EXPECT_TRUE(near(one.at(px(first.x) - 1, px(first.y - kMarkGapPt / 2)), 0xFFFFFF));

    // Page 2: the two blue cards, the rest of the page blank, marks for those two alone.
    const Page two = renderPage(file, 2);
    for (int k = 0; k < 3; ++k) {
        const SheetBox& c = layout.cards[static_cast<size_t>(k)];
        EXPECT_TRUE(near(two.at(px(c.x + c.width / 2), px(c.y + c.height / 2)), k < 2 ? kBlue : 0xFFFFFF))
            << "card " << k;
    }
    for (const SheetLine& m : cutMarks(layout, 2)) {
        EXPECT_TRUE(darkNear(two, px((m.x1 + m.x2) / 2), px((m.y1 + m.y2) / 2)));
    }
    const SheetBox& third = layout.cards[2];
    EXPECT_FALSE(darkNear(two, px(third.right()), px(third.y) - px(kMarkGapPt + 2)));
}

TEST(SheetPdf, BleedAndTheLargerSizeOnLandscapeLetter) {
    TempDir dir;
    const double bleedMm = 3;
    const SheetLayout layout = *layoutSheet({Paper::Letter, bleedMm, true});
    SheetPdf pdf(layout);
    ASSERT_TRUE(pdf.addCard(sheetCardJpeg(card(kBlue, kPrint2xCard), bleedMm), 1));
    StringSink sink;
    ASSERT_TRUE(pdf.write(sink)) << pdf.error();
    const fs::path file = dir.path / "bleed.pdf";
    std::ofstream(file, std::ios::binary) << sink.bytes;

    EXPECT_EQ(infoField(run("pdfinfo '" + file.string() + "'"), "Page size"), "792 x 612 pts (letter)");
    const std::vector<ListedImage> images = listImages(file);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width, 1482 + 2 * 70);
    EXPECT_EQ(images[0].height, 2078 + 2 * 70);
    EXPECT_EQ(images[0].xppi, 600);
    EXPECT_EQ(images[0].yppi, 600);

    // The art reaches 70/600 inch past each cut line, which stays 741/300 inches wide.
    const Page page = renderPage(file, 1);
    const SheetBox& c = layout.cards[0];
    const auto [left, right] = coloured(page, px(c.y + c.height / 2), kBlue);
    EXPECT_NEAR(right - left, (1482.0 + 140) / 600 * kDpi, 1.5);
    EXPECT_NEAR(left, px(c.x) - 70.0 / 600 * kDpi, 1);
    for (const SheetLine& m : cutMarks(layout, 1)) {
        EXPECT_TRUE(darkNear(page, px((m.x1 + m.x2) / 2), px((m.y1 + m.y2) / 2)));
    }
}

TEST(SheetPdf, FailuresAreToldAndLeaveNoDocument) {
    const SheetLayout layout = *layoutSheet({Paper::A4, 0, true});
    {
        SheetPdf pdf(layout);
        StringSink sink;
        EXPECT_FALSE(pdf.write(sink));
        EXPECT_EQ(pdf.error(), "没有要打印的卡牌");
    }
    {
        SheetPdf pdf(layout);
        EXPECT_FALSE(pdf.addCard(sheetCardJpeg(card(kRed), 3), 1)); // made for another bleed
        EXPECT_EQ(pdf.error(), "卡牌图片的大小不对");
        EXPECT_FALSE(pdf.addCard(sheetCardJpeg(card(kRed), 0), 1)); // no more after a failure
    }
    {
        SheetPdf pdf(layout);
        EXPECT_FALSE(pdf.addCard("not a JPEG", 1));
        EXPECT_FALSE(pdf.error().empty());
    }
    {
        // The disk fills halfway through: the writer says so.
        SheetPdf pdf(layout);
        ASSERT_TRUE(pdf.addCard(sheetCardJpeg(card(kRed), 0), 3));
        StringSink sink;
        sink.failAfter = 1000;
        EXPECT_FALSE(pdf.write(sink));
        EXPECT_EQ(pdf.error(), "写入失败（磁盘已满或文件被占用？）");
        EXPECT_FALSE(pdf.write(sink));
    }
    {
        SheetPdf pdf(layout);
        EXPECT_TRUE(pdf.addCard(sheetCardJpeg(card(kRed), 0), 0)); // no copies: nothing placed
        EXPECT_EQ(pdf.pages(), 0);
    }
}
