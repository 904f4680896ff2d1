// A set of cards as a table (CSV or TSV as Excel and WPS save it): one card a row, its
// columns named in the first row by the window's own words, in any order. Plain data for
// the batch to make cards from; paths stay as written, for the Windows side to resolve.
//
//   const CardTable table = readCardTable(fileBytes, programCodec());
//   if (table.error) { report(describe(*table.error)); return; }
//   for (const UnknownColumn& c : table.unknownColumns) report(describe(c));
//   for (const TableRow& row : table.rows) {
//       for (const RowError& e : row.errors) report(describe(e));
//       ... // row.name, row.camp, ... override the default card (or row.cardFile's)
//   }
#pragma once

#include "base/text_codec.h"
#include "batch/table/cell_values.h"
#include "batch/table/table_columns.h"
#include "batch/table/table_limits.h"
#include "batch/table/table_problems.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One card of the set. A cell left empty, or one that could not be read (see errors), is
// not given: the card keeps the default card's value (or that of its card file). Texts are
// GBK; a line break inside a cell is CRLF.
struct TableRow {
    int row = 0; // as a spreadsheet numbers it: the header is row 1
    std::optional<std::string> title, name, skill1Name, skill1Note, skill2Name, skill2Note;
    std::optional<int> camp;            // 0 君, 1 臣, 2 民
    std::optional<int> health;          // 0 三血, 1 四血
    std::optional<std::string> picture; // a path as written: relative to the table's folder, or absolute
    std::optional<int32_t> titleOffset, nameOffset;
    std::optional<FontCell> titleFont, nameFont, skillFont, noteFont;
    std::optional<std::string> cardFile; // a card file the row starts from, as written
    std::optional<std::string> fileName; // the output's name without extension, as written
    int copies = 1;                      // on the print sheets
    std::vector<RowError> errors;
};

struct CardTable {
    std::optional<TableError> error;           // set: the file cannot be used, and rows is empty
    std::vector<UnknownColumn> unknownColumns; // each reported once; their cells are not read
    std::vector<TableRow> rows;                // top to bottom; rows with every cell empty left out
};

// The table in a file's bytes (at most kMaxTableBytes; a longer file is refused). `codec`
// converts UTF-8 and UTF-16 files to the program's GBK (programCodec() on Windows).
CardTable readCardTable(std::string_view bytes, const TextCodec& codec);
