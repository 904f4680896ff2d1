// What can be wrong with a card table, and how it is told to the user: every text in one
// place, short and in Chinese (GBK), as the users and the column names are.
#pragma once

#include "batch/table/table_columns.h"

#include <optional>
#include <string>

// The file cannot be used: no row is read.
enum class TableProblem {
    TooLarge,            // past kMaxTableBytes
    Empty,               // nothing but spaces and line ends
    Utf16BigEndian,      // a byte-order mark of UTF-16BE, which Excel and WPS never write
    HeaderUnclosedQuote, // a quote in the header that never closes
    NoKnownColumn,       // the first row names none of the columns
    DuplicateColumn,     // one column named twice
    TooManyRows,         // past kMaxTableRows
};

struct TableError {
    TableProblem problem;
    std::string column; // DuplicateColumn: the name, as the file spells it (GBK)
};

// One cell or row of the table that could not be read; the rest of the row still is.
enum class CellProblem {
    NotWholeNumber, // 称号偏移, 名字偏移
    BadCamp,
    BadHealth,
    BadFont,
    BadCopies,
    NoGbkForm,     // a character the program's code page lacks, or bytes no encoding reads
    NulByte,       // a NUL byte, which no text of the card can hold
    CellTooLong,   // past kMaxCellBytes
    UnclosedQuote, // a quote that never closes: the rest of the file is this row's
    ExtraCells,    // text right of the header's last column
};

struct RowError {
    int row = 0;                  // as a spreadsheet numbers it: the header is row 1
    std::optional<Column> column; // none for the row as a whole
    std::string columnName;       // the column's name as the header spells it (GBK)
    CellProblem problem = CellProblem::NotWholeNumber;
};

// A column the table names but the tool does not know, or an unnamed one holding text.
struct UnknownColumn {
    int index = 0;    // from 0, left to right
    std::string name; // GBK; empty when the header leaves it unnamed
};

std::string describe(const TableError& error);
std::string describe(const RowError& error);
std::string describe(const UnknownColumn& column);

// A spreadsheet's name for the column at index (from 0): A, B, ..., Z, AA, AB, ...
std::string columnLetters(int index);
