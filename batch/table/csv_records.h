// Records of a CSV or TSV text as Excel and WPS write them: cells split by one separator,
// a cell in double quotes may hold separators, line breaks and doubled quotes, and a record
// ends at CRLF, LF or CR. Works on UTF-8 and on GBK alike: the bytes it looks for (quote,
// separators, CR, LF) are never part of a GBK character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct CsvCell {
    std::string text; // line breaks inside a quoted cell come out as CRLF, as the window's boxes hold them
    bool tooLong = false; // the cell held more than the reader's cap; text is cut there
};

struct CsvRecord {
    std::vector<CsvCell> cells; // at most the reader's cap
    bool textBeyondCap = false; // a cell past the cap held text
    bool unclosedQuote = false; // a quoted cell ran to the end of the text
    bool blank() const;         // every cell empty (and nothing past the cap)
};

// The separator the first record (the header) shows: the most frequent of tab, comma and
// semicolon outside quotes, tab first on a tie; `fallback` when it holds none.
char detectSeparator(std::string_view text, char fallback);

class CsvReader {
public:
    CsvReader(std::string_view text, char separator, size_t maxCellBytes, size_t maxCells);
    // The next record into `record`; false when the text is used up.
    bool next(CsvRecord& record);

private:
    void readQuoted(CsvCell& cell, CsvRecord& record);
    void append(CsvCell& cell, std::string_view bytes) const;
    void endCell(CsvCell& cell, CsvRecord& record) const;
    bool atLineEnd() const;
    void skipLineEnd();

    std::string_view text_;
    size_t pos_ = 0;
    char separator_;
    size_t maxCellBytes_;
    size_t maxCells_;
};
