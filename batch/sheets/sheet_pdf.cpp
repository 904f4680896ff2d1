/*
 * Builds the print-sheet PDF through libharu. addCard loads one JPEG, works out whether it is a
 * 300 or 600 dpi card with the layout's bleed, and hands each copy to State::place. place draws
 * the copy into the layout's next cut box, opening a page when none is open and finishing it, with
 * its cut marks, once every box is filled. libharu's errors reach State::fail through the handler
 * given to HPDF_New. write finishes the last partial page and replaces the document's stream with
 * a callback writer that gathers the bytes into chunks for the ByteSink, then saves once.
 */
#include "batch/sheets/sheet_pdf.h"

#include "batch/sheets/card_bleed.h"
#include "card/model/card_model.h"

#include <hpdf.h>
#include <hpdf_streams.h>

#include <cstdio>
#include <vector>

namespace {

constexpr double kMarkLineWidthPt = 0.25;
// The sink takes the document in chunks this large rather than libharu's many small writes.
constexpr size_t kChunkBytes = 64 * 1024;

// The snprintf pattern needs at most 22 bytes, so the buffer cannot truncate it.
std::string libraryError(HPDF_STATUS error, HPDF_STATUS detail) {
    char code[48];
    std::snprintf(code, sizeof code, "0x%04X/%u", static_cast<unsigned>(error),
                  static_cast<unsigned>(detail));
    return std::string("PDF 库出错（") + code + "）";
}

} // namespace

// Everything one document needs, kept behind the pointer so that its address can be handed to
// libharu as callback data.
struct SheetPdf::State {
    SheetLayout layout;
    HPDF_Doc doc = nullptr;
    HPDF_Page page = nullptr;
    // Also the index into layout.cards of the box the next copy goes into; finishPage resets it to
    // 0.
    int onPage = 0; // cards on the current page
    int pageCount = 0;
    // Sticky: once set, addCard and write return false without touching the document.
    bool failed = false;
    std::string error;
    // Writing: the chunk being filled and the sink it goes to.
    std::vector<char> chunk;
    ByteSink* sink = nullptr;
    bool sinkFailed = false;
    // Set by write whether or not saving succeeded, so a second write is refused.
    bool written = false; // a document is written once

    // Only the first reason is kept, so a libharu error that follows from an earlier failure does
    // not hide the cause.
    void fail(const std::string& why) {
        if (!failed) {
            error = why;
        }
        failed = true;
    }
    bool place(HPDF_Image image, int dpi, int bleed);
    void finishPage();
    bool flush();

    // libharu's error handler; `user` is the State passed to HPDF_New.
    static void HPDF_STDCALL keepError(HPDF_STATUS error, HPDF_STATUS detail, void* user) {
        static_cast<State*>(user)->fail(libraryError(error, detail));
    }
    // Write function of the callback stream. It reads back the State passed to
    // HPDF_CallbackWriter_New from the stream's attr. Bytes gather in `chunk` until it holds at
    // least kChunkBytes, so one large write can make a chunk bigger than that. A refused flush
    // returns an I/O error so that libharu stops saving.
    static HPDF_STATUS toSink(HPDF_Stream stream, const HPDF_BYTE* data, HPDF_UINT size) {
        auto* s = static_cast<State*>(stream->attr);
        s->chunk.insert(s->chunk.end(), data, data + size);
        if (s->chunk.size() >= kChunkBytes && !s->flush()) {
            return HPDF_FILE_IO_ERROR;
        }
        return HPDF_OK;
    }
};

// state_ exists before HPDF_New, so its address can be passed as the handler's data. A null
// document fails at once, and later calls then return false before using it.
SheetPdf::SheetPdf(const SheetLayout& layout) : state_(std::make_unique<State>()) {
    state_->layout = layout;
    state_->doc = HPDF_New(State::keepError, state_.get());
    if (!state_->doc) {
        state_->fail("PDF 库无法启动（内存不足？）");
        return;
    }
    // Only text streams such as page content are compressed; the JPEG images are embedded as they
    // are.
    HPDF_SetCompressionMode(state_->doc, HPDF_COMP_TEXT);
    HPDF_SetInfoAttr(state_->doc, HPDF_INFO_CREATOR, "tarvokdiy");
    // Caught here because place would otherwise index cards[0] of an empty layout.
    if (layout.perPage() <= 0) {
        state_->fail("纸张放不下一张卡牌");
    }
}

SheetPdf::~SheetPdf() {
    if (state_->doc) {
        HPDF_Free(state_->doc);
    }
}

bool SheetPdf::State::place(HPDF_Image image, int dpi, int bleed) {
    if (!page) {
        page = HPDF_AddPage(doc);
        if (!page) {
            return false;
        }
        HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(layout.pageWidth));
        HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(layout.pageHeight));
        ++pageCount;
    }
    const SheetBox& box = layout.cards[static_cast<size_t>(onPage)];
    // The image holds the card and its bleed, all at the card's own dpi.
    const double inset = bleed * 72.0 / dpi;
    const double width = HPDF_Image_GetWidth(image) * 72.0 / dpi;
    const double height = HPDF_Image_GetHeight(image) * 72.0 / dpi;
    const double top = box.y - inset;
    HPDF_Page_DrawImage(page, image, static_cast<HPDF_REAL>(box.x - inset),
                        static_cast<HPDF_REAL>(layout.pageHeight - top - height),
                        static_cast<HPDF_REAL>(width), static_cast<HPDF_REAL>(height));
    // Finishing the page as it fills means the next copy opens a new page. A partial last page is
    // finished by write instead.
    if (++onPage == layout.perPage()) {
        finishPage();
    }
    // Drawing errors arrive through keepError rather than return values, so the sticky flag is
    // what reports them.
    return !failed;
}

// Strokes the marks for the onPage cards placed, all as one path. Does nothing when no page is
// open, for instance just after a full page was finished.
void SheetPdf::State::finishPage() {
    if (!page) {
        return;
    }
    const std::vector<SheetLine> marks = cutMarks(layout, onPage);
    if (!marks.empty()) {
        HPDF_Page_SetLineWidth(page, kMarkLineWidthPt);
        HPDF_Page_SetRGBStroke(page, 0, 0, 0);
        for (const SheetLine& m : marks) {
            HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(m.x1),
                             static_cast<HPDF_REAL>(layout.pageHeight - m.y1));
            HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(m.x2),
                             static_cast<HPDF_REAL>(layout.pageHeight - m.y2));
        }
        HPDF_Page_Stroke(page);
    }
    page = nullptr;
    onPage = 0;
}

bool SheetPdf::addCard(const std::string& jpeg, int copies) {
    State& s = *state_;
    if (s.failed || s.written) {
        return false;
    }
    // Zero or negative copies succeed without loading the image.
    if (copies <= 0) {
        return true;
    }
    // The image is loaded once and every copy draws the same object, so the document embeds it
    // once.
    HPDF_Image image = HPDF_LoadJpegImageFromMem(s.doc, reinterpret_cast<const HPDF_BYTE*>(jpeg.data()),
                                                 static_cast<HPDF_UINT>(jpeg.size()));
    if (!image) {
        s.fail("卡牌图片无法读取");
        return false;
    }
    // Which card size the image is, given the bleed the layout leaves room for.
    const int width = static_cast<int>(HPDF_Image_GetWidth(image));
    const int height = static_cast<int>(HPDF_Image_GetHeight(image));
    // The layout's bleed is converted back to millimetres so that bleedPixels can give the bleed
    // in pixels at each dpi. An image matches a dpi only when it is exactly the card's pixel size
    // plus that bleed on both sides; 300 dpi is tried first.
    const double bleedMm = s.layout.bleed / kPointsPerMm;
    for (const auto& [size, dpi] : {std::pair{kPrintCard, 300}, std::pair{kPrint2xCard, 600}}) {
        const int bleed = bleedPixels(bleedMm, dpi);
        if (width == size.width + 2 * bleed && height == size.height + 2 * bleed) {
            for (int k = 0; k < copies; ++k) {
                // A failed copy stops the loop, and the copies already drawn stay on their pages.
                if (!s.place(image, dpi, bleed)) {
                    return false;
                }
            }
            return true;
        }
    }
    s.fail("卡牌图片的大小不对");
    return false;
}

// Only called while write has a sink set. Once the sink refuses bytes, later chunks are discarded
// rather than sent, and every call keeps returning false.
bool SheetPdf::State::flush() {
    if (!chunk.empty() && !sinkFailed) {
        sinkFailed = !sink->write(chunk.data(), chunk.size());
    }
    chunk.clear();
    return !sinkFailed;
}

bool SheetPdf::write(ByteSink& sink) {
    State& s = *state_;
    if (s.failed || s.written) {
        return false;
    }
    // pageCount is still 0 when no copy was ever placed.
    if (s.pageCount == 0) {
        s.fail("没有要打印的卡牌");
        return false;
    }
    // Gives the last, partly filled page its cut marks before saving.
    s.finishPage();
    // libharu saves to the document's own stream; one that hands the bytes on (rather than
    // the memory stream it would make) keeps a second copy of the document out of memory.
    HPDF_Stream out = HPDF_CallbackWriter_New(s.doc->mmgr, State::toSink, &s);
    if (!out) {
        s.fail("PDF 库无法启动（内存不足？）");
        return false;
    }
    // The stream being replaced is freed first, since only the new one stays reachable from the
    // document.
    if (s.doc->stream) {
        HPDF_Stream_Free(s.doc->stream);
    }
    s.doc->stream = out;
    s.sink = &sink;
    s.chunk.reserve(kChunkBytes);
    const HPDF_STATUS saved = HPDF_SaveToStream(s.doc);
    // Sends the bytes left in the last chunk, which may be under kChunkBytes.
    const bool flushed = s.flush();
    // The sink is only borrowed for the duration of this call.
    s.sink = nullptr;
    s.written = true;
    if (!flushed) {
        // The sink's failure is the one to tell, not libharu's echo of it.
        s.error = "写入失败（磁盘已满或文件被占用？）";
        s.failed = true;
        return false;
    }
    // A status of 0 as the detail. fail keeps any earlier error already reported by keepError.
    if (saved != HPDF_OK) {
        s.fail(libraryError(saved, 0));
    }
    return !s.failed;
}

// Counts every page opened, including one still open.
int SheetPdf::pages() const {
    return state_->pageCount;
}

const std::string& SheetPdf::error() const {
    return state_->error;
}
