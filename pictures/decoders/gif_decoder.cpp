/*
 * Decodes GIF frames with giflib onto a screen-sized BGRA buffer that persists from frame to
 * frame. open points a Reader at the bytes, with the offset of a cut-short sub-block that checkGif
 * found, and start opens giflib through a read callback over that Reader. Each next skips
 * extension records but keeps the graphics control's disposal and transparent index for the frame
 * that follows, and drawFrame first undoes the previous frame's disposal, then draws. A frame that
 * decodes only in part is kept but closes the decoder, so the next call returns false. rewind
 * reopens from byte zero and clears the screen.
 */
#include "pictures/decoders/gif_decoder.h"

#include "pictures/picture_headers.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace {

GifFileType* gifOf(void* p) {
    return static_cast<GifFileType*>(p);
}

// Rows of an interlaced frame in the order the file holds them.
int interlacedRow(int index, int height) {
    // Interlaced passes start at rows 0, 4, 2, 1 with steps 8, 8, 4, 2. For height 10, index 3
    // skips pass 0's two rows and pass 1's one row and lands on row 2; an index past the last row
    // gives -1.
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        // Rows in this pass, rounded up: height 10 in pass 0 gives (10+7)/8 = 2.
        const int rows = height > start[pass] ? (height - start[pass] + step[pass] - 1) / step[pass] : 0;
        if (index < rows) {
            return start[pass] + index * step[pass];
        }
        index -= rows;
    }
    return -1;
}

} // namespace

std::unique_ptr<GifFrames> GifFrames::open(ByteSpan bytes, const PictureLimits& limits) {
    std::unique_ptr<GifFrames> frames(new GifFrames);
    frames->reader_.bytes = bytes;
    if (std::optional<GifLayout> layout = checkGif(bytes, limits)) {
        // When checkGif finds no layout, the file is still opened and cutSubBlockAt stays as it
        // was.
        frames->reader_.cutSubBlockAt = layout->cutSubBlockAt;
    }
    frames->limits_ = limits;
    if (!frames->start()) {
        return nullptr;
    }
    return frames;
}

GifFrames::~GifFrames() {
    close();
}

void GifFrames::close() {
    if (gif_) {
        int error = 0;
        DGifCloseFile(gifOf(gif_), &error);
        gif_ = nullptr;
    }
}

// Resets the reader and all frame state before reopening, which is what lets rewind share it.
bool GifFrames::start() {
    close();
    reader_.at = 0;
    shown_ = 0;
    disposal_ = 0;
    nextDisposal_ = 0;
    nextTransparent_ = -1;
    saved_.clear();
    auto read = [](GifFileType* gif, GifByteType* to, int n) -> int {
        auto* r = static_cast<Reader*>(gif->UserData);
        // Never hands over more than remains; a non-positive request reads nothing.
        const size_t take = std::min<size_t>(n > 0 ? static_cast<size_t>(n) : 0, r->bytes.size - r->at);
        if (take) {
            std::memcpy(to, r->bytes.data + r->at, take);
            // giflib reads a data sub-block whole or not at all: the one the file cuts
            // short is given the length it has, so that the codes in it decode.
            const size_t cut = r->cutSubBlockAt;
            // Only the copy in giflib's buffer changes: for a 100-byte file cut at 90, the length
            // byte becomes 9, covering bytes 91 to 99.
            if (cut != 0 && cut >= r->at && cut - r->at < take) {
                to[cut - r->at] = static_cast<GifByteType>(r->bytes.size - cut - 1);
            }
        }
        r->at += take;
        return static_cast<int>(take);
    };
    int error = 0;
    GifFileType* gif = DGifOpen(&reader_, read, &error);
    if (!gif) {
        return false;
    }
    gif_ = gif;
    // The screen size is checked against the limits before any screen memory is taken.
    if (!limits_.allows(gif->SWidth, gif->SHeight)) {
        close();
        return false;
    }
    // A screen of the same size is reused, zeroed to transparent.
    if (screen_.width != gif->SWidth || screen_.height != gif->SHeight) {
        if (!screen_.allocate(gif->SWidth, gif->SHeight)) {
            close();
            return false;
        }
    } else {
        std::fill(screen_.bytes.begin(), screen_.bytes.end(), 0);
    }
    return true;
}

bool GifFrames::rewind() {
    return start();
}

// Clears or restores the last frame's rectangle as it asked.
void GifFrames::disposePrevious() {
    const size_t rowBytes = static_cast<size_t>(right_ - left_) * 4;
    // Background disposal clears to transparent, not to the background colour.
    if (disposal_ == DISPOSE_BACKGROUND) {
        for (int y = top_; y < bottom_; ++y) {
            std::memset(screen_.row(y) + static_cast<size_t>(left_) * 4, 0, rowBytes);
        }
    } else if (disposal_ == DISPOSE_PREVIOUS && rowBytes > 0 &&
               saved_.size() == rowBytes * static_cast<size_t>(bottom_ - top_)) {
        for (int y = top_; y < bottom_; ++y) {
            std::memcpy(screen_.row(y) + static_cast<size_t>(left_) * 4,
                        saved_.data() + rowBytes * static_cast<size_t>(y - top_), rowBytes);
        }
    }
    // Cleared so that a disposal applies once.
    disposal_ = 0;
}

bool GifFrames::next() {
    GifFileType* gif = gifOf(gif_);
    if (!gif) {
        return false;
    }
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) {
            return false;
        }
        if (record == TERMINATE_RECORD_TYPE) {
            return false;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
                return false;
            }
            // block[0] is the sub-block's length; a graphics control needs four bytes.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                GraphicsControlBlock gcb;
                DGifExtensionToGCB(block[0], block + 1, &gcb);
                nextDisposal_ = gcb.DisposalMode;
                nextTransparent_ = gcb.TransparentColor;
            }
            // The rest of the extension's sub-blocks are drained so that the next record read
            // lines up.
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
                    return false;
                }
            }
            continue;
        }
        if (record == IMAGE_DESC_RECORD_TYPE) {
            bool whole = false;
            const int rows = drawFrame(&whole);
            // Only a first frame with no rows fails; a later empty frame still counts as shown.
            if (rows < 0 || (rows == 0 && shown_ == 0)) {
                close(); // a first frame with no row shows nothing
                return false;
            }
            if (!whole) {
                // With gif_ closed, the next call returns false while the screen keeps what was
                // drawn.
                close(); // nothing after a fault is to be trusted
            }
            ++shown_;
            return true;
        }
    }
}

// Draws the frame whose descriptor comes next; the rows it decoded, or -1 when it could
// not start. `whole` tells whether its data decoded to the end.
int GifFrames::drawFrame(bool* whole) {
    GifFileType* gif = gifOf(gif_);
    if (DGifGetImageDesc(gif) == GIF_ERROR) {
        return -1;
    }
    const GifImageDesc& d = gif->Image;
    if (d.Width <= 0 || d.Height <= 0 || !limits_.allows(d.Width, d.Height)) {
        return -1;
    }
    // With no colour table at all, a default one as browsers use: black, then white.
    static const GifColorType kBlackAndWhite[2] = {{0, 0, 0}, {255, 255, 255}};
    // The frame's own colour table comes before the global one.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    const GifColorType* table = map && map->Colors ? map->Colors : kBlackAndWhite;
    const int tableSize = map && map->Colors ? map->ColorCount : 2;
    // Disposal runs before saving, so a restore brings back the screen as it was after the
    // previous frame's disposal.
    disposePrevious();
    // Clips the frame to the screen; a frame wholly past the edge gets an empty rectangle.
    const int left = std::min(d.Left, screen_.width), top = std::min(d.Top, screen_.height);
    const int right = std::min(d.Left + d.Width, screen_.width),
              bottom = std::min(d.Top + d.Height, screen_.height);
    const size_t rowBytes = static_cast<size_t>(right - left) * 4;
    saved_.clear();
    // A frame wholly past the screen's edge covers nothing there is to keep.
    if (nextDisposal_ == DISPOSE_PREVIOUS && rowBytes > 0) {
        try {
            saved_.resize(rowBytes * static_cast<size_t>(bottom - top));
        } catch (const std::bad_alloc&) {
            return -1;
        }
        for (int y = top; y < bottom; ++y) {
            std::memcpy(saved_.data() + rowBytes * static_cast<size_t>(y - top),
                        screen_.row(y) + static_cast<size_t>(left) * 4, rowBytes);
        }
    }
    std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
    const int transparent = nextTransparent_;
    int rows = 0;
    for (; rows < d.Height; ++rows) {
        if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) {
            break; // cut short or damaged: the rows before stay
        }
        // Rows below the screen are still read, to keep giflib in step, but not drawn.
        const int y = d.Top + (d.Interlace ? interlacedRow(rows, d.Height) : rows);
        if (y >= bottom) {
            continue;
        }
        unsigned char* out = screen_.row(y);
        for (int x = left; x < right; ++x) {
            // line holds the whole frame's row, so its index is offset by the frame's left edge.
            const int index = line[static_cast<size_t>(x - d.Left)];
            // The transparent index leaves the screen pixel as it was; -1 never matches.
            if (index == transparent) {
                continue;
            }
            // An index past the table shows black, as browsers show it.
            const GifColorType c = index < tableSize ? table[index] : GifColorType{0, 0, 0};
            unsigned char* p = out + static_cast<size_t>(x) * 4;
            p[0] = c.Blue;
            p[1] = c.Green;
            p[2] = c.Red;
            p[3] = 255;
        }
    }
    // This frame's disposal and rectangle are kept for the next drawFrame, and the graphics
    // control values are reset so that they apply to one frame only.
    disposal_ = nextDisposal_;
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    nextDisposal_ = 0;
    nextTransparent_ = -1;
    *whole = rows == d.Height;
    return rows;
}

// Gives the screen after the first frame, including a frame that decoded only in part.
bool decodeGifFirstFrame(ByteSpan bytes, BgraPixels* out, const PictureLimits& limits) {
    std::unique_ptr<GifFrames> frames = GifFrames::open(bytes, limits);
    if (!frames || !frames->next()) {
        return false;
    }
    *out = frames->screen();
    return true;
}
