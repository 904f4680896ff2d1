// The print sheets as a PDF, through libharu: each distinct card embedded once as a JPEG
// and drawn wherever a copy of it goes, at its exact physical size, with thin black cut
// marks. Cards come one distinct card at a time, so that the caller need hold only the one
// it is making; the document holds their JPEGs until it is written.
//
//   SheetPdf pdf(*layoutSheet({Paper::A4, bleedMm, true}));
//   for (each distinct card) {
//       if (!pdf.addCard(sheetCardJpeg(pixels, bleedMm), row.copies)) fail(pdf.error());
//   }
//   MySink sink(temporaryFile);           // a ByteSink
//   if (!pdf.write(sink)) fail(pdf.error()); // then discard the temporary file
#pragma once

#include "batch/sheets/sheet_layout.h"

#include <cstddef>
#include <memory>
#include <string>

// Where a document's bytes go, in order, a chunk at a time.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // false when the bytes could not be taken (a full disk): the writing stops there.
    virtual bool write(const char* data, size_t size) = 0;
};

class SheetPdf {
public:
    explicit SheetPdf(const SheetLayout& layout);
    ~SheetPdf();
    SheetPdf(const SheetPdf&) = delete;
    SheetPdf& operator=(const SheetPdf&) = delete;

    // Places `copies` copies of one card after the cards before it, starting pages as they
    // fill. The JPEG is a card of 741 × 1039 (300 dpi) or 1482 × 2078 (600 dpi) pixels with
    // the layout's bleed added (sheetCardJpeg). Zero copies place nothing. false, with
    // error() set, when the JPEG is no such card or the library fails; after a failure the
    // document takes no more cards.
    bool addCard(const std::string& jpeg, int copies);

    // Writes the document. false, with error() set, when no card was placed, the library
    // fails or the sink refuses bytes: what the sink took is then no usable PDF.
    bool write(ByteSink& sink);

    int pages() const;
    // Why the last call failed (GBK), for the user.
    const std::string& error() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
