// A whole set of cards from a table: every row a card, drawn by the card renderer from the
// card model, written to a folder as PNG, JPEG or BMP by worker threads (one per core),
// and, when asked, the print sheets of them all as one PDF. The dialog and the command line
// both run it.
//
//   CardSet set;
//   if (!set.prepare(options)) { report(set.result().fatal); return; }
//   if (!set.existingOutputs().empty() && !askToReplace()) return;
//   const SetResult& r = set.run(onProgress, cancel);
#pragma once

#include "batch/sheets/sheet_layout.h"
#include "batch/table/card_table.h"
#include "card/encode/export_format.h"
#include "card/model/card.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

struct SetOptions {
    std::wstring table;  // the table file
    std::wstring folder; // where each card's file goes
    ExportFormat format = ExportFormat::Png;
    CardSize size = kPrintCard;
    std::wstring pdf; // the print sheets' file; empty for none
    SheetOptions sheets;
    int workers = 0; // 0: one per core
};

struct SetResult {
    enum class Outcome {
        Done,       // every card made
        SomeFailed, // rows with problems (each in problems), the rest made
        Stopped,    // cancelled, or stopped part-way (a full disk): what was written is whole
        Unusable,   // nothing made: the table, the folder or the options cannot be used (fatal)
    };
    Outcome outcome = Outcome::Unusable;
    int rows = 0;         // cards the table asks for
    int cardsWritten = 0; // card files written, each whole
    bool pdfWritten = false;
    std::vector<std::string> problems; // GBK, one line each, in the table's order
    std::string fatal;                 // GBK: why the set stopped or could not start
};

class CardSet {
public:
    // Reads the table and names every card's file. False (with result().fatal) when the
    // table, the output folder or the PDF's folder cannot be used.
    bool prepare(const SetOptions& options);
    int rows() const { return static_cast<int>(rows_.size()); }
    // The card files and the PDF that making the set would replace.
    std::vector<std::wstring> existingOutputs() const;
    // Makes the set. progress(done, total) is called from a worker thread after each card;
    // once cancel is set, the cards in flight are finished and no other is started, and the
    // PDF is not written.
    const SetResult& run(const std::function<void(int done, int total)>& progress,
                         const std::atomic<bool>& cancel);
    const SetResult& result() const { return result_; }

    // The card one row describes, from the default card or its card file, with the path its
    // picture was read from; problems get one line each. False when the row cannot be made.
    bool cardOfRow(const TableRow& row, Card* card, std::vector<std::string>* problems) const;

private:
    struct Row {
        TableRow cells;
        std::wstring output;
    };
    SetOptions options_;
    std::wstring tableFolder_;
    std::vector<Row> rows_;
    SetResult result_;
};

// The table users start from (every column, one example row), written to path; false when
// it cannot be written.
bool writeTableTemplate(const std::wstring& path);
