/*
 * Splits CSV or TSV text into records, handling quoted cells, doubled quotes and line breaks
 * inside quotes. CsvReader keeps a position in the text, and each call to next consumes one
 * record. Cells are capped in bytes and records in cell count; anything past a cap is flagged
 * rather than stored. detectSeparator chooses the separator by counting the candidates on the
 * first line, outside quotes.
 */
#include "batch/table/csv_records.h"

#include <array>

// A record flagged with text past the cap or an unclosed quote is never blank, so its problem
// still gets reported.
bool CsvRecord::blank() const {
    if (textBeyondCap || unclosedQuote) {
        return false;
    }
    for (const CsvCell& cell : cells) {
        if (!cell.text.empty() || cell.tooLong) {
            return false;
        }
    }
    return true;
}

// Only the first line is counted, but a line break inside quotes does not end it. Ties go to the
// earlier candidate in the order tab, comma, semicolon. Example: "a;b,c;d" counts semicolon 2 and
// comma 1, giving ';'.
char detectSeparator(std::string_view text, char fallback) {
    constexpr std::array<char, 3> kSeparators = {'\t', ',', ';'};
    std::array<size_t, 3> counts{};
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted; // a doubled quote toggles twice
        } else if (!quoted && (c == '\r' || c == '\n')) {
            break;
        } else if (!quoted) {
            for (size_t k = 0; k < kSeparators.size(); ++k) {
                counts[k] += c == kSeparators[k] ? 1 : 0;
            }
        }
    }
    size_t best = 0;
    for (size_t k = 1; k < kSeparators.size(); ++k) {
        best = counts[k] > counts[best] ? k : best;
    }
    return counts[best] > 0 ? kSeparators[best] : fallback;
}

CsvReader::CsvReader(std::string_view text, char separator, size_t maxCellBytes, size_t maxCells)
    : text_(text), separator_(separator), maxCellBytes_(maxCellBytes), maxCells_(maxCells) {}

// Returns false only at the end of the text. A final line end therefore adds no empty record,
// while an empty line inside the text gives a blank record of one empty cell.
bool CsvReader::next(CsvRecord& record) {
    record.cells.clear();
    record.textBeyondCap = false;
    record.unclosedQuote = false;
    if (pos_ >= text_.size()) {
        return false;
    }
    CsvCell cell;
    bool cellStart = true;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        // A quote opens a quoted cell only at the start of a cell.
        if (cellStart && c == '"') {
            ++pos_;
            readQuoted(cell, record);
            cellStart = false;
        } else if (c == separator_) {
            ++pos_;
            endCell(cell, record);
            cellStart = true;
        } else if (atLineEnd()) {
            skipLineEnd();
            break;
        } else {
            // Text after a closing quote, or a quote inside an unquoted cell, is kept as it is.
            append(cell, text_.substr(pos_, 1));
            ++pos_;
            cellStart = false;
        }
    }
    endCell(cell, record);
    return true;
}

// Called just after the opening quote. Each line break inside the quotes is stored as CRLF,
// whether it was CR, LF or CRLF. Running out of text flags the record as having an unclosed quote.
void CsvReader::readQuoted(CsvCell& cell, CsvRecord& record) {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '"') {
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                append(cell, "\"");
                pos_ += 2;
                continue;
            }
            ++pos_;
            return;
        }
        if (atLineEnd()) {
            skipLineEnd();
            append(cell, "\r\n");
            continue;
        }
        append(cell, text_.substr(pos_, 1));
        ++pos_;
    }
    record.unclosedQuote = true;
}

// Bytes that would take the cell past maxCellBytes_ are dropped, and the cell is marked too long.
void CsvReader::append(CsvCell& cell, std::string_view bytes) const {
    if (cell.text.size() + bytes.size() > maxCellBytes_) {
        cell.tooLong = true;
        return;
    }
    cell.text.append(bytes);
}

// Cells past maxCells_ are dropped and flag the record only when they hold text. The cell is reset
// for the next one either way.
void CsvReader::endCell(CsvCell& cell, CsvRecord& record) const {
    if (record.cells.size() < maxCells_) {
        record.cells.push_back(std::move(cell));
    } else if (!cell.text.empty() || cell.tooLong) {
        record.textBeyondCap = true;
    }
    cell = CsvCell();
}

bool CsvReader::atLineEnd() const {
    return text_[pos_] == '\r' || text_[pos_] == '\n';
}

// A CRLF pair is consumed as one line end; a lone CR or LF is one line end on its own.
void CsvReader::skipLineEnd() {
    const bool crlf = text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n';
    pos_ += crlf ? 2 : 1;
}
