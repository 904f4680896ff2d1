// Damaged pictures: every truncation and many wrecked header bytes of each kind are
// decoded and painted without a crash. A BMP or GIF cut short shows from its first whole
// row of pixels on, a JPEG once its scan data begins; other kinds cut short show the
// background only.
#include "tests/support/use_portrait_win.h"
#include "tests/wine/picbox_fixture_win.h"

#include "tests/support/jpeg_files.h"

#include <gtest/gtest.h>

using namespace picbox_testing;
using namespace picture_files;

namespace {

struct Sample {
    const char* name;
    std::string file;
    // A cut to fewer bytes than this shows the background only; a cut to `showsFrom`
    // bytes or more shows a picture. Lengths between are not judged.
    size_t nothingBelow, showsFrom;
};

constexpr size_t kNever = ~size_t{0};

Sample cutShortShowsNothing(const char* name, std::string file) {
    const size_t size = file.size();
    return {name, std::move(file), size, kNever};
}

// Shows once the first row of pixels is there, the rest of the picture the background.
Sample showsFromFirstRow(const char* name, std::string file, size_t firstRowEnd) {
    return {name, std::move(file), firstRowEnd, firstRowEnd};
}

// The first row of gifFile's 12-pixel-wide frame: 9-bit codes (a clear code, then one
// index a pixel) after the frame's descriptor, code size and sub-block length.
size_t gifFirstRowEnd(const std::string& file) {
    const size_t descriptor = file.find('\x2C', 13 + 768);
    return descriptor + 12 + (13 * 9 + 7) / 8;
}

// A baseline JPEG shows from the end of its scan header on (grey where data is missing).
// A progressive one cut inside the tables of a later scan is a fatal error, so only the
// file lacking its end marker is sure to show.
Sample jpegSample(const char* name, std::string file, bool progressive) {
    const size_t sos = file.find("\xFF\xDA");
    const size_t scanData =
        sos + 2 +
        ((static_cast<unsigned char>(file[sos + 2]) << 8) | static_cast<unsigned char>(file[sos + 3]));
    const size_t showsFrom = progressive ? file.size() - 2 : scanData;
    return {name, std::move(file), sos, showsFrom};
}

std::vector<Sample> samples() {
    Image q(12, 10, 0x808080);
    q.rect(0, 0, 6, 5, 0xFF0000).rect(6, 5, 6, 5, 0x0000FF);
    const std::vector<Rgb> colours = {0x808080, 0xFF0000, 0x0000FF};
    const std::string gif = gifFile({q, Image(12, 10, 0xFF0000)}, colours);
    return {
        showsFromFirstRow("BMP", bmp24(q), 54 + 36),
        showsFromFirstRow("BMP 8-bit", bmp8(q, colours), 54 + 3 * 4 + 12),
        cutShortShowsNothing("ICO", iconFile(q, 1)),
        cutShortShowsNothing("CUR", iconFile(q, 2)),
        cutShortShowsNothing("PCX 8-bit", pcx8(q, colours)),
        cutShortShowsNothing("PCX 24-bit", pcx24(q)),
        jpegSample("JPEG", jpegFile(blocks(16, 16, 8)), false),
        jpegSample("JPEG progressive", jpegFile(blocks(16, 16, 8), JpegKind::Colour, true), true),
        // A GIF shows from its first frame's first row on, its trailer and later frames missing.
        showsFromFirstRow("GIF", gif, gifFirstRowEnd(gif)),
    };
}

bool onlyBackground(const Shot& shot) {
    for (uint32_t p : shot.data) {
        if (p != buttonFace()) {
            return false;
        }
    }
    return true;
}

TEST(PicBoxDamaged, EveryTruncationIsSafeAndShowsWhatArrived) {
    PicBoxHost host(1, 40, 30);
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.name);
        host.box().setPicture(sharedBytes(s.file));
        ASSERT_TRUE(host.box().hasBitmap());
        for (size_t n = 0; n < s.file.size(); ++n) {
            host.box().setPicture(sharedBytes(s.file.substr(0, n)));
            const Shot shot = host.painted();
            if (n < s.nothingBelow) {
                ASSERT_FALSE(host.box().hasBitmap()) << "cut to " << n << " bytes";
                ASSERT_TRUE(onlyBackground(shot)) << "cut to " << n << " bytes";
            } else if (n >= s.showsFrom) {
                ASSERT_TRUE(host.box().hasBitmap()) << "cut to " << n << " bytes";
                ASSERT_FALSE(onlyBackground(shot)) << "cut to " << n << " bytes";
            }
        }
    }
}

TEST(PicBoxDamaged, WreckedHeaderBytesNeverCrash) {
    PicBoxHost host(2, 40, 30);
    size_t shown = 0, refused = 0;
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.name);
        const size_t reach = std::min<size_t>(s.file.size(), 160);
        for (size_t at = 0; at < reach; ++at) {
            for (unsigned value : {0x00u, 0xFFu, 0x80u}) {
                std::string wrecked = s.file;
                wrecked[at] = static_cast<char>(value);
                host.box().setPicture(sharedBytes(wrecked));
                host.painted();
                (host.box().hasBitmap() ? shown : refused) += 1;
            }
        }
        // The animation of a wrecked GIF keeps running on its timer.
        pump(20);
    }
    // Both outcomes occur: the checks are neither blind nor refusing everything.
    EXPECT_GT(shown, 0u);
    EXPECT_GT(refused, 0u);
}

} // namespace
