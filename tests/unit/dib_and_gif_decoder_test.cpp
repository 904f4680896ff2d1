// Our BMP, icon and GIF decoders on small files made byte by byte: the variants other
// decoders show, and what lying files leave behind.
#include "pictures/decoders/bmp_decoder.h"
#include "pictures/decoders/gif_decoder.h"
#include "pictures/decoders/icon_decoder.h"
#include "tests/support/picture_files.h"

#include <gtest/gtest.h>

using namespace picture_files;

namespace {

constexpr uint32_t kClear = 0x00000000;

// A BMP of `info` (the info header and what follows it up to the pixels) and `pixels`.
std::string bmpOf(const Writer& info, const Writer& pixels) {
    Writer w;
    const uint32_t at = 14 + static_cast<uint32_t>(info.bytes.size());
    w.text("BM").u32(at + static_cast<uint32_t>(pixels.bytes.size())).u32(0).u32(at);
    return w.bytes + info.bytes + pixels.bytes;
}

Writer infoHeader(uint32_t size, int width, int height, unsigned bits, uint32_t compression,
                  std::vector<uint32_t> masks = {}, uint32_t used = 0) {
    Writer w;
    w.u32(size).u32(static_cast<uint32_t>(width)).u32(static_cast<uint32_t>(height)).u16(1).u16(bits);
    w.u32(compression).u32(0).u32(2835).u32(2835).u32(used).u32(0);
    for (uint32_t m : masks) {
        w.u32(m);
    }
    w.fill(size > 40 ? size - 40 - 4 * std::min<size_t>(masks.size(), (size - 40) / 4) : 0, 0);
    return w;
}

struct BmpCase {
    const char* name;
    std::string file;
    std::vector<uint32_t> argb; // row by row, top first
};

std::vector<BmpCase> bmpCases() {
    std::vector<BmpCase> cases;
    { // 16-bit 5-6-5 in a V3 (56-byte) header, two pixels: pure red, pure blue.
        Writer px;
        px.u16(0xF800).u16(0x001F);
        cases.push_back({"565 V3",
                         bmpOf(infoHeader(56, 2, 1, 16, 3, {0xF800, 0x07E0, 0x001F, 0}), px),
                         {0xFFFF0000, 0xFF0000FF}});
    }
    { // 16-bit 4-4-4-4 with alpha in a V4 header: half-transparent green, opaque white.
        Writer px;
        px.u16(0x70F0).u16(0xFFFF);
        cases.push_back({"4444 V4",
                         bmpOf(infoHeader(108, 2, 1, 16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}), px),
                         {0x7700FF00, 0xFFFFFFFF}});
    }
    { // Alpha bit fields in a V2 (52-byte) header, which holds the colour masks alone:
      // there is no alpha mask to read, so the pixels are opaque.
        Writer px;
        px.u32(0x80000000).u32(0x00FFFFFF);
        cases.push_back({"alpha bit fields V2",
                         bmpOf(infoHeader(52, 2, 1, 32, 6, {0xFF0000, 0xFF00, 0xFF}), px),
                         {0xFF000000, 0xFFFFFFFF}});
    }
    { // 32-bit with alpha bit fields in a plain header, unusual order (A B G R).
        Writer px;
        px.u32(0x000000FF).u32(0xFF0000FF);
        cases.push_back({"32 alpha bit fields",
                         bmpOf(infoHeader(40, 2, 1, 32, 6, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}), px),
                         {kClear, 0xFFFF0000}});
    }
    { // OS/2 1.x: 12-byte header, 3-byte colour table, 1 bit, 2 rows bottom-up.
        Writer info;
        info.u32(12).u16(2).u16(2).u16(1).u16(1).u8(0).u8(0).u8(0).u8(255).u8(255).u8(255);
        Writer px;
        px.u32(0x00000080).u32(0x00000040); // bottom row: 1 0; top row: 0 1
        cases.push_back({"OS/2 1.x", bmpOf(info, px), {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000}});
    }
    { // RLE8: a run past the row's end is cut there; a delta leaves pixels unset.
        Writer info = infoHeader(40, 3, 2, 8, 1, {}, 2);
        info.u32(0x000000FF).u32(0x0000FF00); // blue, green
        Writer px;
        px.u8(5).u8(1);             // bottom row: 3 greens (2 cut)
        px.u8(0).u8(0);             // end of line
        px.u8(0).u8(2).u8(1).u8(0); // delta: one to the right
        px.u8(1).u8(0);             // one blue
        px.u8(0).u8(1);             // end of bitmap
        cases.push_back({"RLE8 delta",
                         bmpOf(info, px),
                         {kClear, 0xFF0000FF, kClear, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00}});
    }
    { // RLE4, absolute mode, and an index past the colour table (black).
        Writer info = infoHeader(40, 3, 1, 4, 2, {}, 2);
        info.u32(0x00FF0000).u32(0x000000FF);
        Writer px;
        px.u8(0).u8(3).u8(0x01).u8(0x90).u8(0).u8(1);
        cases.push_back({"RLE4 absolute", bmpOf(info, px), {0xFFFF0000, 0xFF0000FF, 0xFF000000}});
    }
    { // 2 bits a pixel (Windows CE): four colours in one byte.
        Writer info = infoHeader(40, 4, 1, 2, 0, {}, 4);
        info.u32(0x00FF0000).u32(0x0000FF00).u32(0x000000FF).u32(0x00FFFFFF);
        Writer px;
        px.u8(0x1B).fill(3, 0); // indexes 0 1 2 3
        cases.push_back({"2-bit", bmpOf(info, px), {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}});
    }
    { // Top-down 24-bit in a V5 header.
        Writer px;
        px.u8(0).u8(0).u8(255).fill(1, 0).u8(255).u8(0).u8(0).fill(1, 0);
        cases.push_back({"top-down V5", bmpOf(infoHeader(124, 1, -2, 24, 0), px), {0xFFFF0000, 0xFF0000FF}});
    }
    return cases;
}

std::vector<uint32_t> pixelsOf(const BgraPixels& p) {
    std::vector<uint32_t> out;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = p.argb(x, y);
            out.push_back((c >> 24) == 0 ? kClear : c);
        }
    }
    return out;
}

void expectDecodedAs(const std::vector<BmpCase>& cases) {
    for (const BmpCase& c : cases) {
        BgraPixels p;
        ASSERT_TRUE(decodeBmp(ByteSpan(c.file), &p)) << c.name;
        EXPECT_EQ(pixelsOf(p), c.argb) << c.name;
    }
}

TEST(BmpDecoder, ShowsEachVariantAsOtherDecodersDo) {
    expectDecodedAs(bmpCases());
}

// Damaged or rule-bending BMPs: what decoded before the fault shows, as browsers show
// it; the rest of the picture stays transparent (the box's background).
std::vector<BmpCase> partialCases() {
    const uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, _ = kClear;
    std::vector<BmpCase> cases;
    // 2 × 3, 24-bit: rows of 6 bytes and 2 of padding; in the file's order red, blue, green.
    Writer rows;
    rows.u8(0).u8(0).u8(255).u8(0).u8(0).u8(255).u16(0);
    rows.u8(255).u8(0).u8(0).u8(255).u8(0).u8(0).u16(0);
    rows.u8(0).u8(255).u8(0).u8(0).u8(255).u8(0).u16(0);
    const std::string bottomUp = bmpOf(infoHeader(40, 2, 3, 24, 0), rows);
    const std::string topDown = bmpOf(infoHeader(40, 2, -3, 24, 0), rows);
    cases.push_back({"cut inside the second row", bottomUp.substr(0, 54 + 8 + 5), {_, _, _, _, R, R}});
    cases.push_back(
        {"top-down, cut inside the second row", topDown.substr(0, 54 + 8 + 5), {R, R, _, _, _, _}});
    cases.push_back(
        {"last row short of its padding", bottomUp.substr(0, bottomUp.size() - 2), {G, G, B, B, R, R}});
    std::string planes = bottomUp;
    planes[26] = 0;
    cases.push_back({"plane count 0", planes, {G, G, B, B, R, R}});
    { // 1 × 2, 32-bit whose alpha bit field is all zero, cut after one row: the row there
      // is opaque, the missing one stays transparent.
        Writer px;
        px.u32(0x000000FF);
        cases.push_back({"alpha all zero, cut",
                         bmpOf(infoHeader(40, 1, 2, 32, 6, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}), px),
                         {_, B}});
    }
    { // 8 bits claiming 300 colours: the table is cut to the 256 the depth can index.
        Writer info = infoHeader(40, 1, 1, 8, 0, {}, 300);
        info.u32(0x0000FF00).fill(255 * 4, 0);
        Writer px;
        px.u32(0);
        cases.push_back({"300 colours at 8 bits", bmpOf(info, px), {G}});
    }
    Writer rle8 = infoHeader(40, 2, 2, 8, 1, {}, 2);
    rle8.u32(0x0000FF00).u32(0x000000FF); // green, blue
    {                                     // RLE stored top-down: its first row is the top one.
        Writer px;
        px.u8(2).u8(0).u8(0).u8(0).u8(1).u8(1).u8(0).u8(1);
        Writer info = rle8;
        info.bytes[8] = static_cast<char>(0xFE); // height -2
        info.bytes[9] = info.bytes[10] = info.bytes[11] = static_cast<char>(0xFF);
        cases.push_back({"RLE8 top-down", bmpOf(info, px), {G, G, B, _}});
    }
    { // An absolute run claiming more bytes than are left: the row before stays.
        Writer px;
        px.u8(2).u8(1).u8(0).u8(0).u8(0).u8(4).u8(0);
        cases.push_back({"RLE8 run cut short", bmpOf(rle8, px), {_, _, B, B}});
    }
    { // Codes for three rows in a picture of two: those past the top are left out.
        Writer px;
        px.u8(2).u8(0).u8(0).u8(0).u8(2).u8(1).u8(0).u8(0).u8(2).u8(0).u8(0).u8(1);
        cases.push_back({"RLE8 rows past the top", bmpOf(rle8, px), {B, B, G, G}});
    }
    return cases;
}

TEST(BmpDecoder, ShowsWhatDecodedBeforeAFault) {
    expectDecodedAs(partialCases());
}

TEST(BmpDecoder, RefusesWhatItCannotShowWithoutReadingPastTheData) {
    std::vector<BmpCase> all = bmpCases(), partial = partialCases();
    all.insert(all.end(), partial.begin(), partial.end());
    for (const BmpCase& c : all) {
        for (size_t n = 0; n < c.file.size(); ++n) {
            BgraPixels p;
            decodeBmp(ByteSpan(reinterpret_cast<const unsigned char*>(c.file.data()), n), &p);
        }
    }
    Writer px;
    px.u32(0);
    BgraPixels p;
    EXPECT_FALSE(decodeBmp(ByteSpan(bmpOf(infoHeader(64, 1, 1, 1, 3), px)), &p)) << "OS/2 Huffman";
    EXPECT_FALSE(decodeBmp(ByteSpan(bmpOf(infoHeader(40, 1, 1, 24, 4), px)), &p)) << "JPEG inside";
    // Nothing decodes: no whole row, or RLE codes that set no pixel.
    EXPECT_FALSE(decodeBmp(ByteSpan(bmpOf(infoHeader(40, 2, 2, 24, 0), px)), &p)) << "first row cut short";
    Writer end;
    end.u8(0).u8(0).u8(0).u8(1);
    Writer rle8 = infoHeader(40, 2, 2, 8, 1, {}, 1);
    rle8.u32(0);
    EXPECT_FALSE(decodeBmp(ByteSpan(bmpOf(rle8, end)), &p)) << "RLE setting no pixel";
}

TEST(IconDecoder, TheAndMaskClearsPixelsOfA24BitImage) {
    Image img(2, 1, 0x00FF00);
    std::string file = iconFile(img, 1);
    // The mask rows follow the pixel rows: set the first pixel's bit.
    file[file.size() - 4] = static_cast<char>(0x80);
    auto chosen = chooseIconImage(ByteSpan(file));
    ASSERT_TRUE(chosen);
    BgraPixels p;
    ASSERT_TRUE(decodeIconImage(ByteSpan(file), *chosen, &p));
    EXPECT_EQ(pixelsOf(p), (std::vector<uint32_t>{kClear, 0xFF00FF00}));
}

// A cursor of one DIB image: `bits` bits a pixel, one row of `width` pixels, its colour
// table, then its image row (up to 4 bytes) and its mask row (one byte).
std::string cursorOf(unsigned bits, int width, const std::vector<uint32_t>& table,
                     const std::vector<unsigned>& image, unsigned mask) {
    Writer dib = infoHeader(40, width, 2, bits, 0, {}, static_cast<uint32_t>(table.size()));
    for (uint32_t c : table) {
        dib.u32(c);
    }
    for (unsigned byte : image) {
        dib.u8(byte);
    }
    dib.fill(4 - image.size(), 0).u8(mask).fill(3, 0);
    Writer f;
    f.u16(0).u16(2).u16(1);
    f.u8(static_cast<unsigned>(width)).u8(1).u8(0).u8(0).u16(3).u16(4); // hot spot 3, 4
    f.u32(static_cast<uint32_t>(dib.bytes.size())).u32(22);
    return f.bytes + dib.bytes;
}

TEST(IconDecoder, MonochromeAndGreyCursorsShowThroughTheirMasks) {
    const uint32_t K = 0xFF000000, W = 0xFFFFFFFF, _ = kClear;
    std::vector<uint32_t> greys;
    for (uint32_t i = 0; i < 256; ++i) {
        greys.push_back(i * 0x010101);
    }
    const struct {
        const char* name;
        std::string file;
        std::vector<uint32_t> argb;
    } cases[] = {
        // Image 0 1 0 1, mask 0 0 1 1: black, white, left to the screen (transparent), and
        // a pixel that would invert the screen, shown black.
        {"1-bit", cursorOf(1, 4, {0x000000, 0xFFFFFF}, {0x50}, 0x30), {K, W, _, K}},
        // The same with the colours swapped in the table: it is the colour that counts.
        {"1-bit, table white first", cursorOf(1, 4, {0xFFFFFF, 0x000000}, {0x50}, 0x30), {W, K, K, _}},
        // Grey 0, 128, 255 under mask 0 0 1: a masked pixel of a deeper image is transparent.
        {"8-bit grey", cursorOf(8, 3, greys, {0x00, 0x80, 0xFF}, 0x20), {K, 0xFF808080, _}},
    };
    for (const auto& c : cases) {
        const std::string& file = c.file;
        auto chosen = chooseIconImage(ByteSpan(file));
        ASSERT_TRUE(chosen) << c.name;
        BgraPixels p;
        ASSERT_TRUE(decodeIconImage(ByteSpan(file), *chosen, &p)) << c.name;
        EXPECT_EQ(pixelsOf(p), c.argb) << c.name;
    }
}

// GIF builder: a screen, then frames with their own tables, positions and disposal.
struct GifFrame {
    int left, top, width, height;
    unsigned colour; // index 0 red, 1 green, 2 blue, 3 transparent
    unsigned disposal = 0;
    bool interlaced = false;
};

// Every pixel takes 6 bits of data (a clear code and the index), which tells where a cut
// falls; without `colourTable` the file has no table at all.
std::string gifOf(int width, int height, const std::vector<GifFrame>& frames, bool colourTable = true) {
    Writer w;
    w.text("GIF89a")
        .u16(static_cast<unsigned>(width))
        .u16(static_cast<unsigned>(height))
        .u8(colourTable ? 0x81 : 0)
        .u8(0)
        .u8(0);
    if (colourTable) {
        w.u8(255).u8(0).u8(0).u8(0).u8(255).u8(0).u8(0).u8(0).u8(255).u8(0).u8(0).u8(0);
    }
    for (const GifFrame& f : frames) {
        w.u8(0x21).u8(0xF9).u8(4).u8((f.disposal << 2) | 1).u16(10).u8(3).u8(0);
        w.u8(0x2C).u16(static_cast<unsigned>(f.left)).u16(static_cast<unsigned>(f.top));
        w.u16(static_cast<unsigned>(f.width))
            .u16(static_cast<unsigned>(f.height))
            .u8(f.interlaced ? 0x40 : 0);
        // Code size 2 (3-bit codes, clear 4): clear before every pixel keeps codes 3 bits.
        std::string packed;
        uint32_t acc = 0;
        int bits = 0;
        auto code = [&](unsigned c) {
            acc |= c << bits;
            for (bits += 3; bits >= 8; bits -= 8, acc >>= 8) {
                packed.push_back(static_cast<char>(acc & 0xFF));
            }
        };
        for (int i = 0; i < f.width * f.height; ++i) {
            code(4);
            code(f.colour);
        }
        code(5);
        if (bits > 0) {
            packed.push_back(static_cast<char>(acc & 0xFF));
        }
        w.u8(2);
        for (size_t at = 0; at < packed.size(); at += 255) {
            const std::string block = packed.substr(at, 255);
            w.u8(static_cast<unsigned>(block.size())).text(block);
        }
        w.u8(0);
    }
    w.u8(0x3B);
    return w.bytes;
}

std::vector<uint32_t> gifFrame(const std::string& file, int frame) {
    auto frames = GifFrames::open(ByteSpan(file));
    EXPECT_TRUE(frames);
    for (int i = 0; i <= frame; ++i) {
        EXPECT_TRUE(frames->next()) << "frame " << i;
    }
    return pixelsOf(frames->screen());
}

TEST(GifDecoder, CompositesFramesAsBrowsersShowThem) {
    const uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, _ = kClear;
    // A first frame smaller than the screen leaves the rest transparent.
    const std::string small = gifOf(2, 1, {{1, 0, 1, 1, 0}});
    EXPECT_EQ(gifFrame(small, 0), (std::vector<uint32_t>{_, R}));
    // Disposal 1 keeps, 2 clears to transparent, 3 restores what was before.
    const std::string keep = gifOf(2, 1, {{0, 0, 1, 1, 0, 1}, {1, 0, 1, 1, 1}});
    EXPECT_EQ(gifFrame(keep, 1), (std::vector<uint32_t>{R, G}));
    const std::string clear = gifOf(2, 1, {{0, 0, 1, 1, 0, 2}, {1, 0, 1, 1, 1}});
    EXPECT_EQ(gifFrame(clear, 1), (std::vector<uint32_t>{_, G}));
    const std::string restore = gifOf(2, 1, {{0, 0, 2, 1, 2, 1}, {0, 0, 1, 1, 0, 3}, {1, 0, 1, 1, 1}});
    EXPECT_EQ(gifFrame(restore, 2), (std::vector<uint32_t>{B, G}));
    // Transparent pixels let the frame below show; a frame past the edge is cut there.
    const std::string holes = gifOf(2, 1, {{0, 0, 2, 1, 2}, {0, 0, 2, 1, 3}, {1, 0, 5, 3, 0}});
    EXPECT_EQ(gifFrame(holes, 1), (std::vector<uint32_t>{B, B}));
    EXPECT_EQ(gifFrame(holes, 2), (std::vector<uint32_t>{B, R}));
    // A frame to be restored that lies wholly past the edge keeps and restores nothing.
    const std::string outside = gifOf(2, 1, {{0, 0, 2, 1, 2, 1}, {5, 0, 1, 1, 0, 3}, {1, 0, 1, 1, 1}});
    EXPECT_EQ(gifFrame(outside, 1), (std::vector<uint32_t>{B, B}));
    EXPECT_EQ(gifFrame(outside, 2), (std::vector<uint32_t>{B, G}));
}

TEST(GifDecoder, RewindStartsOverFromFrameZero) {
    const std::string file = gifOf(1, 1, {{0, 0, 1, 1, 0}, {0, 0, 1, 1, 2}});
    auto frames = GifFrames::open(ByteSpan(file));
    ASSERT_TRUE(frames && frames->next() && frames->next());
    EXPECT_FALSE(frames->next());
    ASSERT_TRUE(frames->rewind() && frames->next());
    EXPECT_EQ(frames->screen().argb(0, 0), 0xFFFF0000u);
}

// Where the data of frame `frame` of a gifOf file starts (its first sub-block's length byte).
size_t gifFrameData(const std::string& file, int frame) {
    size_t at = file[10] ? 25 : 13;
    for (int i = 0;; ++i) {
        at += 8 + 10 + 1; // graphic control, descriptor, code size
        if (i == frame) {
            return at;
        }
        while (file[at] != 0) {
            at += 1 + static_cast<unsigned char>(file[at]);
        }
        ++at;
    }
}

TEST(GifDecoder, ShowsFramesWithoutAColourTableInBlackAndWhite) {
    const uint32_t K = 0xFF000000, W = 0xFFFFFFFF;
    const std::string file = gifOf(3, 1, {{0, 0, 1, 1, 0}, {1, 0, 1, 1, 1}, {2, 0, 1, 1, 2}}, false);
    EXPECT_EQ(gifFrame(file, 2), (std::vector<uint32_t>{K, W, K})) << "index 2 is past the table";
}

TEST(GifDecoder, AFrameCutShortOrDamagedKeepsTheRowsDecodedBeforeTheFault) {
    const uint32_t R = 0xFFFF0000, B = 0xFF0000FF, _ = kClear;
    // 2 × 3 red: a row is 12 bits, so 2 bytes of data hold one row and 3 hold two.
    const std::string red = gifOf(2, 3, {{0, 0, 2, 3, 0}});
    const size_t data = gifFrameData(red, 0) + 1;
    EXPECT_EQ(gifFrame(red.substr(0, data + 2), 0), (std::vector<uint32_t>{R, R, _, _, _, _}));
    EXPECT_EQ(gifFrame(red.substr(0, data + 3), 0), (std::vector<uint32_t>{R, R, R, R, _, _}));
    // An end code in the second row (bit 12 turns the clear code 4 into 5).
    std::string ended = red;
    ended[data + 1] = static_cast<char>(ended[data + 1] | 0x10);
    EXPECT_EQ(gifFrame(ended, 0), (std::vector<uint32_t>{R, R, _, _, _, _}));
    // An interlaced frame shows the rows of its first passes: 0, then 4.
    const std::string interlaced = gifOf(1, 8, {{0, 0, 1, 8, 0, 0, true}});
    EXPECT_EQ(gifFrame(interlaced.substr(0, gifFrameData(interlaced, 0) + 3), 0),
              (std::vector<uint32_t>{R, _, _, _, R, _, _, _}));
    // A later frame cut short: its first row over the frame before, and no frame after.
    const std::string two = gifOf(2, 2, {{0, 0, 2, 2, 2, 1}, {0, 0, 2, 2, 0}, {0, 0, 2, 2, 2}});
    const std::string cut = two.substr(0, gifFrameData(two, 1) + 3);
    EXPECT_EQ(gifFrame(cut, 1), (std::vector<uint32_t>{R, R, B, B}));
    auto frames = GifFrames::open(ByteSpan(cut));
    ASSERT_TRUE(frames && frames->next() && frames->next());
    EXPECT_FALSE(frames->next());
    // A first frame with no row shows nothing: there is no frame to show.
    auto none = GifFrames::open(ByteSpan(red.substr(0, data + 1)));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->next());
}

} // namespace
