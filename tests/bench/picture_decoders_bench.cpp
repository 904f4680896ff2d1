// Our BMP, GIF and icon decoders against the platform's (GDI+ and user32, the tool's
// old way), on the same files in the same run.
#include "pictures/picture_decoding_win.h"
#include "tests/bench/bench.h"
#include "tests/support/picture_files.h"

namespace {

using namespace picture_files;

// A 4000 × 3000 RLE8 BMP: rows of runs 50 pixels long in changing colours.
std::string rle8Bmp(int width, int height) {
    // Each run is a count byte of 50 and then a palette index; a 4000-pixel row holds 80 runs, and
    // the index moves by one every 50 pixels across and every 16 rows down, wrapping at 256.
    Writer runs;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 50) {
            runs.u8(50).u8(static_cast<unsigned>((x / 50 + y / 16) % 256));
        }
        // A zero byte and then 0 ends the row; after the last row, 0 and then 1 ends the bitmap.
        runs.u8(0).u8(0);
    }
    runs.u8(0).u8(1);
    Writer w;
    // Pixel data starts after the 14-byte file header, the 40-byte info header and the 256-entry
    // palette of 4 bytes each, so at offset 1078.
    const uint32_t at = 14 + 40 + 256 * 4;
    w.text("BM").u32(at + static_cast<uint32_t>(runs.bytes.size())).u32(0).u32(at);
    w.u32(40).u32(static_cast<uint32_t>(width)).u32(static_cast<uint32_t>(height)).u16(1).u16(8);
    // Compression 1 marks the data as RLE8, and the image size given is the length of the runs.
    w.u32(1).u32(static_cast<uint32_t>(runs.bytes.size())).u32(2835).u32(2835).u32(256).u32(0);
    for (unsigned i = 0; i < 256; ++i) {
        w.u8(i).u8(255 - i).u8((i * 7) % 256).u8(0);
    }
    return w.bytes + runs.bytes;
}

Image stripes(int width, int height) {
    Image img(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A checkerboard of 40-pixel squares in two colours, the same two the GIF's palette is
            // given.
            img.at(x, y) = ((x / 40 + y / 40) % 2) ? 0xFF0000 : 0x0000FF;
        }
    }
    return img;
}

} // namespace

TARVOK_BENCH("picture decoders: ours and the platform's") {
    const std::string gif = gifFile({stripes(2000, 2000)}, {0xFF0000, 0x0000FF});
    const std::string bmp = rle8Bmp(4000, 3000);
    const std::string icon = iconFile(stripes(256, 256), 1);
    DecodeRequest request;
    request.client = {305, 400};
    const struct {
        const char* name;
        const std::string& bytes;
        int runs;
    } files[] = {{"2000x2000 GIF", gif, 5}, {"4000x3000 RLE8 BMP", bmp, 5}, {"256x256 icon", icon, 50}};
    for (const auto& f : files) {
        // Each file goes through both decoders with the same request and run count, so each pair
        // of rows compares directly.
        bench::time(report, std::string(f.name) + ", ours", f.runs, [&] { decodePicture(f.bytes, request); });
        bench::time(report, std::string(f.name) + ", platform", f.runs,
                    [&] { decodePictureWithPlatform(f.bytes, request); });
    }
}
