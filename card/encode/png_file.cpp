// PNG files through libpng.
#include "card/encode/png_file.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Everything a libpng call may change lives here, behind a pointer that never changes, so
// that it stays sound when libpng gives up with a longjmp.
struct WriteState {
    std::string out;
};

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<WriteState*>(png_get_io_ptr(png))->out.append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

struct ReadState {
    std::string_view file;
    size_t at = 0;
};

void readBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* s = static_cast<ReadState*>(png_get_io_ptr(png));
    if (length > s->file.size() - s->at) {
        png_error(png, "cut short");
    }
    std::memcpy(data, s->file.data() + s->at, length);
    s->at += length;
}

// Warnings are not failures; libpng goes on. An error gives up quietly: the caller tells
// the user what went wrong.
void ignoreWarning(png_structp, png_const_charp) {}
[[noreturn]] void giveUp(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// What one write needs, prepared before libpng runs: libpng gives up with a longjmp, so
// the function that calls it holds nothing but pointers of its own.
struct WriteJob {
    const CardPixels* picture = nullptr;
    std::vector<png_unknown_chunk> unknown;
    std::vector<png_bytep> rows;
    WriteState state;
};

bool runWrite(WriteJob* job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, giveUp, ignoreWarning);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &job->state, writeBytes, flushNothing);
    // Fast settings, measured on rendered cards: the Paeth filter leaves runs that zlib's
    // run-length strategy packs about as small as the default search does, in a sixth of
    // its time.
    png_set_compression_level(png, 6);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_set_IHDR(png, info, static_cast<png_uint_32>(job->picture->width),
                 static_cast<png_uint_32>(job->picture->height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (!job->unknown.empty()) {
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
        png_set_unknown_chunks(png, info, job->unknown.data(), static_cast<int>(job->unknown.size()));
    }
    png_set_rows(png, info, job->rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool sameType(const png_unknown_chunk& c, const std::string& type) {
    return type.size() == 4 && std::memcmp(c.name, type.data(), 4) == 0;
}

// Whether the chunks from `at` on are whole, each with its checksum right, up to IEND.
bool chunksWhole(std::string_view file, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(file[i])); };
    while (at + 12 <= file.size()) {
        const uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        if (length > file.size() - at - 12) {
            return false;
        }
        const auto* typeAndData = reinterpret_cast<const Bytef*>(file.data() + at + 4);
        const uLong crc = crc32(crc32(0, Z_NULL, 0), typeAndData, length + 4);
        const size_t end = at + 8 + length;
        const uint32_t stored = byte(end) << 24 | byte(end + 1) << 16 | byte(end + 2) << 8 | byte(end + 3);
        if (crc != stored) {
            return false;
        }
        if (file.compare(at + 4, 4, "IEND") == 0) {
            return true;
        }
        at = end + 4;
    }
    return false;
}

// What one read keeps, behind a pointer, as for a write.
struct ReadJob {
    const std::vector<std::string>* keepTypes = nullptr;
    ReadState in;
    PngFileContents* out = nullptr;
};

void keepChunks(png_structp png, png_infop from, ReadJob* job) {
    png_unknown_chunkp chunks = nullptr;
    const int n = png_get_unknown_chunks(png, from, &chunks);
    for (int i = 0; i < n; ++i) {
        for (const std::string& type : *job->keepTypes) {
            if (sameType(chunks[i], type)) {
                job->out->chunks.push_back(
                    {type, std::string(reinterpret_cast<const char*>(chunks[i].data), chunks[i].size)});
            }
        }
    }
}

bool runRead(ReadJob* job) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, giveUp, ignoreWarning);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &job->in, readBytes);
    // A wrong checksum anywhere is damage, ancillary chunks (ours among them) included.
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes + 1);
    png_set_user_limits(png, 20000, 20000);
    for (const std::string& type : *job->keepTypes) {
        png_byte name[5] = {};
        std::memcpy(name, type.data(), std::min<size_t>(type.size(), 4));
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, name, 1);
    }
    png_read_info(png, info);
    job->out->width = static_cast<int>(png_get_image_width(png, info));
    job->out->height = static_cast<int>(png_get_image_height(png, info));
    keepChunks(png, info, job);
    png_destroy_read_struct(&png, &info, nullptr);
    // libpng stopped at the first image data chunk, its length and type read.
    return job->in.at >= 8 && chunksWhole(job->in.file, job->in.at - 8);
}

} // namespace

std::string encodePngFile(const CardPixels& picture, const std::vector<PngChunk>& chunks) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.argb.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
        return {};
    }
    auto job = std::make_unique<WriteJob>();
    job->picture = &picture;
    for (const PngChunk& c : chunks) {
        if (c.type.size() != 4 || c.data.size() > kMaxPngChunkBytes) {
            return {};
        }
        png_unknown_chunk u{};
        std::memcpy(u.name, c.type.data(), 4);
        u.data = reinterpret_cast<png_bytep>(const_cast<char*>(c.data.data()));
        u.size = c.data.size();
        u.location = PNG_HAVE_IHDR;
        job->unknown.push_back(u);
    }
    const std::vector<unsigned char> rgba = unpremultiplyToRgba(picture);
    for (int y = 0; y < picture.height; ++y) {
        job->rows.push_back(const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * picture.width * 4));
    }
    if (!runWrite(job.get())) {
        return {};
    }
    return std::move(job->state.out);
}

PngFileContents readPngFile(std::string_view file, const std::vector<std::string>& keepTypes) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PngFileContents out;
    if (file.size() < sizeof kSignature || std::memcmp(file.data(), kSignature, sizeof kSignature) != 0) {
        out.error = PngFileContents::Error::NotPng;
        return out;
    }
    auto job = std::make_unique<ReadJob>();
    job->keepTypes = &keepTypes;
    job->in.file = file;
    job->out = &out;
    if (!runRead(job.get())) {
        PngFileContents damaged;
        damaged.error = PngFileContents::Error::Damaged;
        return damaged;
    }
    out.error = PngFileContents::Error::None;
    return out;
}
