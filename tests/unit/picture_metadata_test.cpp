// Taking what can name a person or a place out of picture files: what goes, what stays
// byte for byte, damaged files, and that every picture shows the same afterwards.
#include "pictures/picture_metadata.h"

#include "tests/support/jpeg_files.h"
#include "tests/support/png_files.h"
#include "tests/support/shown_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace picture_files;

namespace {

// A literal's bytes, nulls included.
template <size_t N> std::string raw(const char (&s)[N]) {
    // N counts the literal's closing null, so N − 1 keeps every written byte, including inner
    // nulls, and drops only that one.
    return std::string(s, N - 1);
}

::testing::AssertionResult sameBytes(const std::string& got, const std::string& want) {
    if (got == want) {
        return ::testing::AssertionSuccess();
    }
    // On a mismatch, at stops at the first differing byte or at the shorter length, so a truncated
    // result reports where it ends.
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) {
        ++at;
    }
    return ::testing::AssertionFailure()
           << got.size() << " bytes where " << want.size() << " were expected, differing from byte " << at;
}

// --- JPEG ---

// The TIFF of a phone's Exif block: its maker, the orientation, and a GPS directory
// with latitude and longitude.
std::string phoneTiff(unsigned orientation) {
    Writer w;
    // Little-endian TIFF header: II, 42, and the first directory at offset 8.
    w.text("II").u16(42).u32(8);
    w.u16(3);                                            // first directory, at 8
    w.u16(0x010F).u16(2).u32(16).u32(50);                // Make, at 50
    // A short with count 1 holds its value inside the entry, padded to four bytes.
    w.u16(0x0112).u16(3).u32(1).u16(orientation).u16(0); // Orientation
    w.u16(0x8825).u16(4).u32(1).u32(66);                 // GPS directory, at 66
    // Offsets add up as follows. The 8-byte header plus a directory of 2 + 3 × 12 + 4 puts the
    // maker text at 50, and its 16 bytes end at 66 where the GPS directory begins. That directory
    // takes 2 + 4 × 12 + 4, which puts the rationals at 120.
    w.u32(0);
    w.text(raw("Phone of Wen Li\0"));
    w.u16(4);
    w.u16(1).u16(2).u32(2).text(raw("N\0\0\0")); // latitude north
    w.u16(2).u16(5).u32(3).u32(120);             // degrees, minutes, seconds at 120
    w.u16(3).u16(2).u32(2).text(raw("E\0\0\0")); // longitude east
    w.u16(4).u16(5).u32(3).u32(144);             // at 144
    w.u32(0);
    // Six rationals written as numerator and denominator pairs: three at 120 for latitude, three
    // at 144 for longitude.
    for (uint32_t v : {31u, 1u, 14u, 1u, 2250u, 100u, 121u, 1u, 28u, 1u, 4400u, 100u}) {
        w.u32(v);
    }
    return w.bytes;
}

// What stays of an Exif block: the orientation tag alone.
std::string orientationOnly(unsigned orientation) {
    // A big-endian TIFF with one directory of one entry: tag 0x0112, type short, count 1, the
    // value in the entry's first two value bytes, then two bytes of padding and a zero
    // next-directory offset. These are the exact bytes the stripper must write, so any change to
    // its encoding breaks every JPEG case that keeps an orientation.
    return exifSegment(raw("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0") +
                       static_cast<char>(orientation) + std::string(6, '\0'));
}

// Each constant below is one whole segment: XMP and extended XMP in APP1, a Photoshop IPTC block
// in APP13, a comment, MPF in APP2 and other application segments. Every one of them must be
// removed.
const std::string kXmp = jpegSegment(0xE1, raw("http://ns.adobe.com/xap/1.0/\0") +
                                               "<x:xmpmeta><rdf:Description exif:GPSLatitude=\"31,14.37N\" "
                                               "dc:creator=\"Wen Li\"/></x:xmpmeta>");
const std::string kExtendedXmp =
    jpegSegment(0xE1, raw("http://ns.adobe.com/xmp/extension/\0") + std::string(32, 'A') +
                          raw("\0\0\0\x28\0\0\0\0") + "<rdf:Description photoshop:City=\"Lanxi\"/>");
const std::string kIptc = jpegSegment(0xED, raw("Photoshop 3.0\0"
                                                "8BIM\x04\x04\0\0\0\0\0\x0B\x1C\x02\x50\0\x06Wen Li"));
const std::string kComment = jpegSegment(0xFE, "taken at the Lanxi ferry");
const std::string kMpf = jpegSegment(0xE2, raw("MPF\0MM\0*\0\0\0\x08\0\0\0\0\0\0"));
const std::string kOtherApps = jpegSegment(0xEC, raw("Ducky\0\x01\0\x04\0\0\0\x50")) +
                               jpegSegment(0xE0, "AVI1xyz") + jpegSegment(0xE3, "camera maker's notes");
// The ICC profile uses the same marker as the MPF segment, yet it must stay, so the choice depends
// on the identifier inside, not on the marker.
const std::string kIcc = jpegSegment(0xE2, raw("ICC_PROFILE\0\x01\x01") + std::string(64, '\x11'));
const std::string kSoi = raw("\xFF\xD8");

// A JPEG made by libjpeg, past its start marker: its first segment (JFIF, or Adobe for
// inks) and the rest (tables, frame, scans, end).
struct JpegParts {
    std::string first, rest;
};
JpegParts partsOf(const std::string& jpeg) {
    // The big-endian length at 4 counts its own two bytes but not the marker, so the first segment
    // ends at 4 + length. first runs from byte 2 up to there, marker included, and rest is
    // everything after it.
    const size_t firstEnd = 4 + ByteSpan(jpeg).be16(4);
    return {jpeg.substr(2, firstEnd - 2), jpeg.substr(firstEnd)};
}

const Image kPicture = blocks(32, 24, 8);

std::string withInserted(const std::string& file, size_t at, const std::string& bytes) {
    return file.substr(0, at) + bytes + file.substr(at);
}

struct Case {
    std::string name, input, expected;
};

std::vector<Case> jpegCases() {
    const JpegParts plain = partsOf(jpegFile(kPicture));
    const std::string jfif = plain.first, rest = plain.rest;
    const JpegParts inks = partsOf(jpegFile(kPicture, JpegKind::AdobeCmyk));
    // A whole JPEG with its own Exif, appended after the first file's end, so the case checks that
    // anything after the end marker is dropped.
    const std::string phoneTrailer = withExif(jpegFile(blocks(8, 8, 4)), phoneTiff(1));
    const std::string progressive = jpegFile(kPicture, JpegKind::Colour, true);
    // Searching again from two bytes past the first start-of-scan finds the second one, so
    // metadata can be inserted between progressive scans.
    const size_t secondScan = progressive.find("\xFF\xDA", progressive.find("\xFF\xDA") + 2);
    const std::string restarts = jpegFile(kPicture, JpegKind::Colour, false, 2);
    // The Exif becomes orientationOnly in place, even ahead of JFIF, or goes entirely at
    // orientation 1. JFIF, Adobe and ICC segments keep their bytes and order. Fill bytes, stray
    // bytes and text after the end go, and files with inserted metadata come back byte for byte
    // once it is taken out.
    return {
        {"a phone photo: Exif with GPS, MPF, XMP and a further image after the end",
         kSoi + exifSegment(phoneTiff(6)) + kMpf + kXmp + kExtendedXmp + rest + phoneTrailer,
         kSoi + orientationOnly(6) + rest},
        {"an edited photo: JFIF, big-endian Exif, comment, IPTC and other application segments",
         kSoi + jfif + exifSegment(exifTiff(8, true)) + kComment + kIptc + kOtherApps + rest,
         kSoi + jfif + orientationOnly(8) + rest},
        {"upright: no Exif stays", kSoi + jfif + exifSegment(phoneTiff(1)) + kXmp + rest, kSoi + jfif + rest},
        {"Exif before JFIF: the orientation goes first", kSoi + exifSegment(exifTiff(3)) + jfif + rest,
         kSoi + orientationOnly(3) + jfif + rest},
        {"inks: the colour profile and Adobe's transform stay",
         kSoi + kIcc + kComment + inks.first + kXmp + inks.rest, kSoi + kIcc + inks.first + inks.rest},
        {"progressive: metadata between the scans", withInserted(progressive, secondScan, kComment + kXmp),
         progressive},
        {"restart markers in the scan", withInserted(restarts, restarts.size() - 2, kComment), restarts},
        {"fill and stray bytes between segments",
         kSoi + jfif + raw("\xFF\xFF") + kComment + raw("st\xFF\0ray") + rest, kSoi + jfif + rest},
        {"text after the end", kSoi + jfif + rest + "saved by the Lanxi ferry", kSoi + jfif + rest},
    };
}

TEST(PictureMetadata, JpegKeepsWhatDecodingNeedsAndTheOrientationAlone) {
    const std::string restarts = jpegFile(kPicture, JpegKind::Colour, false, 2);
    // Without restart markers in this file, the restart case would pass without testing them.
    ASSERT_NE(restarts.find("\xFF\xD1"), std::string::npos) << "the file has no restart markers to keep";
    for (const Case& c : jpegCases()) {
        // sameBytes returns an AssertionResult, so a failure prints its sizes and first difference
        // along with the case name.
        EXPECT_TRUE(sameBytes(withoutPersonalMetadata(c.input), c.expected)) << c.name;
    }
}

// --- PNG ---

// A PNG made by the tests in four: signature, IHDR, IDAT, IEND.
struct PngParts {
    std::string signature, header, pixels, end;
};
PngParts pngParts() {
    // The split uses fixed sizes: an 8-byte signature, an IHDR of 4 + 4 + 13 + 4 CRC = 25, and an
    // IEND of 12 with no data. The pixels are everything between 33 and size − 12, which holds
    // only while the helper writes one IDAT and nothing else.
    const std::string png = pngFile(Image(4, 3, 0x336699));
    return {png.substr(0, 8), png.substr(8, 25), png.substr(33, png.size() - 45),
            png.substr(png.size() - 12)};
}

std::vector<Case> pngCases() {
    const auto [signature, header, pixels, end] = pngParts();
    // Chunks that change how the pixels look (gamma, chromaticities, profile, sRGB, CICP,
    // significant bits, background, density) must survive in their places.
    const std::string rendering =
        pngChunk("gAMA", raw("\0\0\xB1\x8F")) + pngChunk("cHRM", std::string(32, '\1')) +
        pngChunk("iCCP", raw("sketch\0\0\x78\x01")) + pngChunk("sRGB", raw("\0")) +
        pngChunk("cICP", raw("\x01\x0D\0\x01")) + pngChunk("sBIT", raw("\x08\x08\x08\x08")) +
        pngChunk("bKGD", raw("\0\x10\0\x20\0\x30")) + pngChunk("pHYs", raw("\0\0\x0B\x13\0\0\x0B\x13\x01"));
    // Chunks that can carry names, places or times: text in three encodings, XMP in iTXt, Exif,
    // tIME, and a private ancillary chunk. All of them are removed.
    const std::string text =
        pngChunk("tEXt", raw("Author\0Wen Li")) + pngChunk("zTXt", raw("Comment\0\0\x78\x01")) +
        pngChunk("iTXt", raw("XML:com.adobe.xmp\0\0\0\0\0<x:xmpmeta dc:creator=\"Wen Li\"/>")) +
        pngChunk("eXIf", phoneTiff(6)) + pngChunk("tIME", raw("\x07\xE8\x05\x04\x0A\x1E\x00")) +
        pngChunk("prVt", "a viewer's own note");
    const std::string palette = pngChunk("PLTE", std::string(12, '\x40')) + pngChunk("tRNS", raw("\0\x80"));
    // Animation control and the second frame's fcTL and fdAT stay, since they decide what is
    // played.
    const std::string animation =
        pngChunk("acTL", raw("\0\0\0\x02\0\0\0\0")) + pngChunk("fcTL", std::string(26, '\0'));
    const std::string secondFrame =
        pngChunk("fcTL", std::string(26, '\0')) + pngChunk("fdAT", raw("\0\0\0\x02xyz"));
    // An unknown chunk whose first letter is upper case is critical and stays; everything after
    // IEND is cut.
    return {
        {"text, XMP, Exif and time go; colour and density stay",
         signature + header + text + rendering + pixels + pngChunk("tEXt", raw("Place\0Lanxi")) + end,
         signature + header + rendering + pixels + end},
        {"palette and transparency", signature + header + palette + text + pixels + end,
         signature + header + palette + pixels + end},
        {"animation", signature + header + animation + text + pixels + secondFrame + end,
         signature + header + animation + pixels + secondFrame + end},
        {"an unknown critical chunk stays", signature + header + pngChunk("Xtra", "?") + pixels + end,
         signature + header + pngChunk("Xtra", "?") + pixels + end},
        {"nothing after IEND",
         signature + header + pixels + end + pngChunk("tEXt", raw("Place\0Lanxi")) + pixels,
         signature + header + pixels + end},
    };
}

TEST(PictureMetadata, PngKeepsTheChunksRenderingReads) {
    for (const Case& c : pngCases()) {
        EXPECT_TRUE(sameBytes(withoutPersonalMetadata(c.input), c.expected)) << c.name;
    }
}

// --- GIF ---

std::string subBlocks(const std::string& data) {
    // Splits the data into sub-blocks of at most 255 bytes, each led by its length, then a 0
    // length. 600 bytes become 255, 255 and 90; empty data gives only the terminator.
    Writer w;
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        w.u8(static_cast<unsigned>(n)).text(data.substr(at, n));
    }
    return w.u8(0).bytes;
}
std::string gifExtension(unsigned label, const std::string& data) {
    // 0x21 starts an extension and the label picks its kind; the cases use 0xFE for a comment and
    // 0x01 for plain text.
    return std::string{'\x21', static_cast<char>(label)} + subBlocks(data);
}
// An application extension: its 11-byte name first, its data in further sub-blocks.
std::string applicationExtension(const std::string& name, const std::string& data) {
    // 0x0B is the length of the 11-byte name sub-block.
    return raw("\x21\xFF\x0B") + name + subBlocks(data);
}
// XMP as writers put it in a GIF: the packet's raw bytes, then a trailer that ends
// whatever sub-block a reader is in.
std::string gifXmp() {
    // The trailer is 0x01, then every value from 255 down to 0, then a final 0, 258 bytes in all.
    std::string trailer("\x01", 1);
    for (int i = 255; i >= 0; --i) {
        trailer.push_back(static_cast<char>(i));
    }
    trailer.push_back('\0');
    // The packet follows the name with no sub-block lengths of its own, and the whole extension
    // must still be removed.
    return raw("\x21\xFF\x0BXMP DataXMP") +
           "<x:xmpmeta><rdf:Description dc:creator=\"Wen Li\"/></x:xmpmeta>" + trailer;
}

// A two-frame GIF in three: header with colour table, looping extension, frames.
struct GifParts {
    std::string head, looping, frames;
};
GifParts gifParts() {
    const std::string gif = gifFile({Image(4, 3, 0xFF0000), Image(4, 3, 0x0000FF)}, {0xFF0000, 0x0000FF});
    // 13 bytes of header and screen descriptor plus a 768-byte colour table (256 × 3), then a
    // 19-byte looping extension. The frames run up to the last byte, which is the 0x3B trailer.
    const size_t head = 13 + 768, looping = 19;
    return {gif.substr(0, head), gif.substr(head, looping),
            gif.substr(head + looping, gif.size() - head - looping - 1)};
}

std::vector<Case> gifCases() {
    // The first case repeats frames and a comment after a trailer, and the expected output ends at
    // the first 0x3B. The second shows that the other looping extension and plain text, which is
    // drawn on the picture, stay.
    const auto [head, looping, frames] = gifParts();
    const std::string comment = gifExtension(0xFE, "taken at the Lanxi ferry by Wen Li");
    const std::string iptc = applicationExtension("MGK8BIM0000", "8BIM\x04\x04 Wen Li");
    const std::string otherLooping = applicationExtension("ANIMEXTS1.0", raw("\x01\0\0"));
    // Plain text: a 12-byte block of where and how, then the text drawn on the picture.
    const std::string plainText =
        raw("\x21\x01\x0C\0\0\0\0\x04\0\x03\0\x04\x03\0\x01") + subBlocks("a caption drawn on the picture");
    return {
        {"comment, XMP and other application extensions go; looping stays",
         head + looping + comment + gifXmp() + iptc + frames + comment + "\x3B" + frames + "\x3B",
         head + looping + frames + "\x3B"},
        {"the other looping extension and plain text stay", head + otherLooping + plainText + frames + "\x3B",
         head + otherLooping + plainText + frames + "\x3B"},
    };
}

TEST(PictureMetadata, GifDropsCommentsAndApplicationData) {
    for (const Case& c : gifCases()) {
        EXPECT_TRUE(sameBytes(withoutPersonalMetadata(c.input), c.expected)) << c.name;
    }
}

// --- the rest ---

std::vector<Case> otherCases() {
    // Formats without metadata handling, text that merely contains metadata words, and empty input
    // must all come back unchanged.
    const Image img(5, 4, 0x204080);
    std::vector<Case> cases;
    for (const auto& [name, file] : std::vector<std::pair<std::string, std::string>>{
             {"BMP", bmp24(img)},
             {"ICO", iconFile(img)},
             {"CUR", iconFile(img, 2)},
             {"PCX", pcx24(img)},
             {"not a picture", raw("Exif\0\0 and XMP words in a text")},
             {"empty", ""},
         }) {
        cases.push_back({name, file, file});
    }
    return cases;
}

TEST(PictureMetadata, OtherKindsComeBackUnchanged) {
    for (const Case& c : otherCases()) {
        EXPECT_TRUE(sameBytes(withoutPersonalMetadata(c.input), c.expected)) << c.name;
    }
}

// A damaged file: the parts that can be followed, the last one cut short kept as far as
// it goes when its kind stays.
std::vector<Case> damagedCases() {
    const JpegParts jpeg = partsOf(jpegFile(kPicture));
    const std::string jfif = jpeg.first, rest = jpeg.rest;
    const std::string exif = exifSegment(phoneTiff(6));
    const auto [signature, header, pixels, end] = pngParts();
    const std::string text = pngChunk("tEXt", raw("Author\0Wen Li"));
    const auto [head, looping, frames] = gifParts();
    const std::string comment = gifExtension(0xFE, "taken at the Lanxi ferry");
    // A cut metadata segment or chunk goes, and a cut kept one stays as far as it goes. A JPEG
    // length below two drops that segment and carries on. A PNG length of 2^31 or more, or a GIF
    // byte that starts no block, ends the output there. Files cut inside the PNG signature, the
    // GIF screen or the GIF colour table come back unchanged.
    return {
        {"JPEG: Exif cut short", kSoi + jfif + exif.substr(0, 40), kSoi + jfif},
        {"JPEG: a table cut short", kSoi + jfif + kComment + rest.substr(0, 30),
         kSoi + jfif + rest.substr(0, 30)},
        {"JPEG: a length cut in half", kSoi + jfif + raw("\xFF\xDB\x01"), kSoi + jfif + raw("\xFF\xDB\x01")},
        {"JPEG: scan data cut short", kSoi + jfif + kXmp + rest.substr(0, rest.size() - 40),
         kSoi + jfif + rest.substr(0, rest.size() - 40)},
        {"JPEG: a length below two", kSoi + raw("\xFF\xE1\0\0") + jfif + rest, kSoi + jfif + rest},
        {"JPEG: no marker after the start", kSoi + "no markers in here", kSoi},
        {"PNG: text cut short", signature + header + pixels + text.substr(0, 15),
         signature + header + pixels},
        {"PNG: pixels cut short", signature + header + text + pixels.substr(0, 20),
         signature + header + pixels.substr(0, 20)},
        {"PNG: a length over 2^31", signature + header + raw("\x80\0\0\0tEXt") + pixels, signature + header},
        {"PNG: too few bytes for a chunk", signature + header + pixels + raw("\0\0\0"),
         signature + header + pixels},
        {"PNG: signature cut short", signature.substr(0, 7), signature.substr(0, 7)},
        {"GIF: comment cut short", head + frames + comment.substr(0, 6), head + frames},
        {"GIF: a frame cut short", head + comment + frames.substr(0, 40), head + frames.substr(0, 40)},
        {"GIF: a byte that starts no block", head + frames + "x" + comment + "\x3B", head + frames},
        {"GIF: an extension without its label", head + frames + "\x21", head + frames},
        {"GIF: screen cut short", head.substr(0, 10), head.substr(0, 10)},
        {"GIF: colour table cut short", head.substr(0, 400) + comment, head.substr(0, 400) + comment},
    };
}

TEST(PictureMetadata, DamagedFilesKeepWhatCanBeFollowed) {
    for (const Case& c : damagedCases()) {
        EXPECT_TRUE(sameBytes(withoutPersonalMetadata(c.input), c.expected)) << c.name;
    }
}

// --- every picture shows the same afterwards ---

std::vector<std::string> fuzzSeeds() {
    std::vector<std::string> files;
    const std::filesystem::path corpus = std::filesystem::path(TARVOK_SOURCE_DIR) / "tests/fuzz/corpus";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (entry.is_regular_file()) {
            // Binary mode keeps every byte as stored, line ends included.
            std::ifstream in(entry.path(), std::ios::binary);
            files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return files;
}

// The pictures the other tests build, with and without metadata.
std::vector<std::string> builtPictures() {
    std::vector<std::string> files;
    // Only the inputs are used here; their expected outputs are checked by the tests above.
    for (const auto& cases : {jpegCases(), pngCases(), gifCases(), otherCases(), damagedCases()}) {
        for (const Case& c : cases) {
            files.push_back(c.input);
        }
    }
    for (JpegKind kind :
         {JpegKind::Colour, JpegKind::Grey, JpegKind::AdobeCmyk, JpegKind::PlainCmyk, JpegKind::AdobeYcck}) {
        files.push_back(jpegFile(kPicture, kind));
        files.push_back(jpegFile(kPicture, kind, true));
    }
    // All eight orientations, each picture stored turned for its orientation, with big-endian Exif
    // for the odd ones.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        files.push_back(
            withExif(jpegFile(storedFor(kPicture, orientation)), exifTiff(orientation, orientation % 2)));
    }
    files.push_back(pngFile(Image(6, 5, 0x102030), [](int x, int) { return x * 40; }));
    files.push_back(gifFile({Image(4, 3, 0x00FF00), Image(4, 3, 0xFF0000)}, {0x00FF00, 0xFF0000}, 5, 1));
    files.push_back(gifWithFramesWithoutColourTables());
    files.push_back(gifHeaderOnly(3, 2));
    return files;
}

// Each file must show the same picture once stripped, which shownDifference reports as an empty
// string, and stripping the result again must change nothing.
TEST(PictureMetadata, EveryPictureShowsTheSameAndStrippingAgainChangesNothing) {
    std::vector<std::string> files = fuzzSeeds();
    // Requiring more than 30 files keeps a missing or moved corpus from letting the loop pass over
    // nothing.
    ASSERT_GT(files.size(), 30u) << "the fuzz seeds were not found";
    const std::vector<std::string> built = builtPictures();
    files.insert(files.end(), built.begin(), built.end());
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string once = withoutPersonalMetadata(files[i]);
        EXPECT_EQ(shownDifference(files[i], once), "") << "picture " << i;
        EXPECT_TRUE(sameBytes(withoutPersonalMetadata(once), once)) << "picture " << i;
    }
}

// Every length a download or a copy could have cut a file with metadata to.
TEST(PictureMetadata, EveryCutPictureShowsTheSame) {
    for (const auto& cases : {jpegCases(), pngCases(), gifCases()}) {
        for (const Case& c : cases) {
            // Every prefix from 0 bytes to the whole input, so a case of n bytes runs n + 1 times;
            // ASSERT stops at the first failing length instead of repeating the failure.
            for (size_t length = 0; length <= c.input.size(); ++length) {
                const std::string cut = c.input.substr(0, length);
                const std::string once = withoutPersonalMetadata(cut);
                ASSERT_EQ(shownDifference(cut, once), "") << c.name << ", cut to " << length;
                ASSERT_TRUE(sameBytes(withoutPersonalMetadata(once), once))
                    << c.name << ", cut to " << length;
            }
        }
    }
}

} // namespace
