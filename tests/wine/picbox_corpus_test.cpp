// The picture corpus (tools/make-picture-corpus.py): every picture is shown through a
// PicBox and compared with its reference laid over the box's background: an independent
// decoder's rendering, or for a damaged file what decodes before the fault with the rest
// transparent. The share that matches is reported, next to the share the platform's
// decoders (the tool's old way) reach in the same run.
#include "tests/support/use_portrait_win.h"
#include "tests/wine/picbox_fixture_win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace picbox_testing;

namespace {

// The share of the corpus this tool shows like the reference; the test fails below it.
// Two pictures differ today, 16-bit BMPs whose 1- and 4-bit alpha the reference
// (ImageMagick) scales short of opaque (1 to 128, 15 to 240); one more fails the test.
constexpr double kLeastShare = 0.97;

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Reference {
    int width = 0, height = 0;
    std::string rgba;
};

// Within 8 a channel for 99% of the pixels: bit-field scaling and blending round apart.
bool matches(const Reference& ref, const std::vector<uint32_t>& shown, uint32_t background) {
    if (shown.size() != static_cast<size_t>(ref.width) * ref.height) {
        return false;
    }
    size_t off = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(ref.rgba.data()) + 4 * i;
        const unsigned a = p[3];
        bool same = true;
        for (int c = 0; c < 3; ++c) {
            const unsigned bg = (background >> (16 - 8 * c)) & 0xFF;
            const int want = static_cast<int>((p[c] * a + bg * (255 - a) + 127) / 255);
            const int got = static_cast<int>((shown[i] >> (16 - 8 * c)) & 0xFF);
            same = same && std::abs(want - got) <= 8;
        }
        off += same ? 0 : 1;
    }
    return off * 100 <= shown.size();
}

// The 24-bit DIB section the platform's decoders made, as 0x00RRGGBB pixels.
std::vector<uint32_t> pixelsOfDib(HBITMAP bitmap) {
    DIBSECTION dib{};
    if (!bitmap || GetObjectA(bitmap, sizeof dib, &dib) != sizeof dib || !dib.dsBm.bmBits) {
        return {};
    }
    const int w = dib.dsBm.bmWidth, h = dib.dsBm.bmHeight;
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y) {
        const auto* row =
            static_cast<const unsigned char*>(dib.dsBm.bmBits) + stride * static_cast<size_t>(y);
        for (int x = 0; x < w; ++x) {
            out.push_back((uint32_t{row[3 * x + 2]} << 16) | (uint32_t{row[3 * x + 1]} << 8) | row[3 * x]);
        }
    }
    return out;
}

TEST(PicBoxCorpus, ShowsPicturesAsAnIndependentDecoderDoes) {
    const char* dir = std::getenv("TARVOK_PICTURE_CORPUS");
    ASSERT_TRUE(dir) << "TARVOK_PICTURE_CORPUS names the corpus made by tools/make-picture-corpus.py";
    const std::string root = std::string("Z:") + dir + "/";
    std::istringstream manifest(readWhole(root + "manifest.txt"));
    std::string name;
    int width = 0, height = 0, total = 0, shown = 0, platform = 0;
    while (manifest >> name >> width >> height) {
        const std::string file = readWhole(root + "files/" + name);
        const std::string refBytes = readWhole(root + "ref/" + name + ".rgba");
        ASSERT_GE(refBytes.size(), 8u) << name;
        Reference ref{width, height, refBytes.substr(8)};
        ++total;
        PicBoxHost host(0, width, height, false);
        host.box().setPicture(sharedBytes(file));
        const bool ours = matches(ref, host.painted().data, buttonFace());
        DecodeRequest request;
        request.client = {width, height};
        request.background = GetSysColor(COLOR_BTNFACE);
        const bool theirs =
            matches(ref, pixelsOfDib(decodePictureWithPlatform(file, request).bitmap.get()), buttonFace());
        shown += ours;
        platform += theirs;
        if (!ours) {
            std::printf("differs: %s%s\n", name.c_str(), theirs ? " (the platform's decoders match)" : "");
        }
    }
    ASSERT_GT(total, 0);
    std::printf(
        "corpus: %d pictures; shown like the reference: %d (%.0f%%); platform decoders: %d (%.0f%%)\n", total,
        shown, 100.0 * shown / total, platform, 100.0 * platform / total);
    EXPECT_GE(static_cast<double>(shown) / total, kLeastShare);
}

} // namespace
