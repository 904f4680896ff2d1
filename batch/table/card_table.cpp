/*
 * Reads a card table from a file's bytes. readCardTable refuses oversized, big-endian UTF-16 and
 * blank input before TableReader runs. TableReader chooses the separator from the first line, then
 * reads the header to map each cell position to a known Column by its GBK name. It then turns each
 * non-blank record into a TableRow, converting cells to GBK and parsing them by column. Header
 * faults and too many rows give a table error with no rows. A cell that cannot be read becomes a
 * RowError and leaves its field unset, so the card keeps the default value.
 */
#include "batch/table/card_table.h"

#include "base/gbk_text.h"
#include "batch/table/csv_records.h"
#include "batch/table/table_encoding.h"

#include <algorithm>
#include <set>

namespace {

// `column` stays empty when the name is unknown or empty.
struct HeaderColumn {
    std::optional<Column> column;
    std::string name; // GBK, trimmed
};

// One pass over the text: read() calls readHeader once, then readRow for each non-blank record
// after it.
class TableReader {
public:
    TableReader(const TableText& text, const TextCodec& codec)
        : text_(text), codec_(codec), words_(codec),
          records_(text.text(), detectSeparator(text.text(), defaultSeparator(text)), kMaxCellBytes,
                   kMaxTableColumns) {}

    CardTable read();

private:
    // The separator used when the first line holds no tab, comma or semicolon: tab for UTF-16LE
    // text, comma otherwise.
    static char defaultSeparator(const TableText& text) {
        return text.encoding == TableEncoding::Utf16Le ? '\t' : ',';
    }
    std::optional<std::string> inCodePage(const std::string& cell) const;
    bool readHeader(CardTable& table);
    void readRow(const CsvRecord& record, int rowNumber, CardTable& table);
    void readCell(const CsvCell& cell, const HeaderColumn& header, TableRow& row) const;
    void noteUnnamedColumn(size_t index, CardTable& table);

    // Held by reference, so the TableText passed in must outlive the reader.
    const TableText& text_;
    const TextCodec& codec_;
    const CellWords words_;
    CsvReader records_;
    std::vector<HeaderColumn> header_;
    // Cell positions already reported as unnamed columns, so each is listed once however many rows
    // use it.
    std::set<size_t> unnamedReported_;
};

bool isAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// GBK files and pure-ASCII cells pass through unchanged, because ASCII bytes read the same in
// UTF-8 and GBK. Other text is converted from UTF-8, giving nullopt when it has no GBK form.
std::optional<std::string> TableReader::inCodePage(const std::string& cell) const {
    if (text_.encoding == TableEncoding::Gbk || isAscii(cell)) {
        return cell;
    }
    return codec_.fromUtf8(cell);
}

bool TableReader::readHeader(CardTable& table) {
    CsvRecord record;
    // A missing or all-empty first record, such as a line of bare separators, has no known column.
    if (!records_.next(record) || record.blank()) {
        table.error = TableError{TableProblem::NoKnownColumn, {}};
        return false;
    }
    if (record.unclosedQuote) {
        table.error = TableError{TableProblem::HeaderUnclosedQuote, {}};
        return false;
    }
    // Index-aligned with allColumns(). A column name with no GBK form becomes empty, and the
    // empty-name test below keeps it from ever matching.
    std::vector<std::string> known;
    for (Column c : allColumns()) {
        known.push_back(codec_.fromUtf8(columnNameUtf8(c)).value_or(std::string()));
    }
    std::set<std::string> unknownNames;
    bool anyKnown = false;
    for (size_t i = 0; i < record.cells.size(); ++i) {
        HeaderColumn h;
        // A name with no GBK form is still a name: it is reported, never taken for an empty one.
        h.name = std::string(trimGbkSpaces(inCodePage(record.cells[i].text).value_or("?")));
        const auto match = std::find(known.begin(), known.end(), h.name);
        if (!h.name.empty() && match != known.end()) {
            h.column = allColumns()[static_cast<size_t>(match - known.begin())];
            // A known column named twice is a table error naming it, because a row could not say
            // which cell to use.
            const bool seen = std::any_of(header_.begin(), header_.end(),
                                          [&](const HeaderColumn& o) { return o.column == h.column; });
            if (seen) {
                table.error = TableError{TableProblem::DuplicateColumn, h.name};
                return false;
            }
            anyKnown = true;
        } else if (!h.name.empty() && unknownNames.insert(h.name).second) {
            table.unknownColumns.push_back(UnknownColumn{static_cast<int>(i), h.name});
        }
        // One entry per header cell, so that header_[i] describes cell i of every row.
        header_.push_back(std::move(h));
    }
    if (!anyKnown) {
        table.error = TableError{TableProblem::NoKnownColumn, {}};
        // Cleared so that a table with no known column reports only the error.
        table.unknownColumns.clear();
        return false;
    }
    return true;
}

void TableReader::noteUnnamedColumn(size_t index, CardTable& table) {
    if (unnamedReported_.insert(index).second) {
        table.unknownColumns.push_back(UnknownColumn{static_cast<int>(index), {}});
    }
}

// The row's field each column of text or font fills.
template <typename T> using Field = std::optional<T> TableRow::*;
// Columns whose text is stored as written. Member pointers let readCell find the field by lookup
// instead of a branch per column.
const std::pair<Column, Field<std::string>> kTextFields[] = {
    {Column::Title, &TableRow::title},           {Column::Name, &TableRow::name},
    {Column::Skill1Name, &TableRow::skill1Name}, {Column::Skill1Note, &TableRow::skill1Note},
    {Column::Skill2Name, &TableRow::skill2Name}, {Column::Skill2Note, &TableRow::skill2Note},
    {Column::Picture, &TableRow::picture},       {Column::CardFile, &TableRow::cardFile},
    {Column::FileName, &TableRow::fileName},
};
// Columns whose text is parsed by readFont.
const std::pair<Column, Field<FontCell>> kFontFields[] = {
    {Column::TitleFont, &TableRow::titleFont},
    {Column::NameFont, &TableRow::nameFont},
    {Column::SkillFont, &TableRow::skillFont},
    {Column::NoteFont, &TableRow::noteFont},
};

// Linear search over the table given; nullptr when the column is not in it, so readCell goes on to
// the other columns.
template <typename T, size_t N>
std::optional<T>* fieldOf(TableRow& row, Column column, const std::pair<Column, Field<T>> (&fields)[N]) {
    for (const auto& [c, field] : fields) {
        if (c == column) {
            return &(row.*field);
        }
    }
    return nullptr;
}

// Reads a value into `field`; the problem when the text holds none.
template <typename T, typename U>
std::optional<CellProblem> store(std::optional<T>& field, std::optional<U> value, CellProblem problem) {
    if (!value) {
        return problem;
    }
    field = std::move(*value);
    return std::nullopt;
}

// Checks run in order and the first problem wins: too long, a NUL byte, no GBK form, then the
// column's own parsing. The header must name a known column, which readRow checks.
void TableReader::readCell(const CsvCell& cell, const HeaderColumn& header, TableRow& row) const {
    const Column column = *header.column;
    std::optional<CellProblem> problem;
    std::optional<std::string> text;
    if (cell.tooLong) {
        problem = CellProblem::CellTooLong;
    } else if (cell.text.find('\0') != std::string::npos) {
        problem = CellProblem::NulByte;
    } else if (!(text = inCodePage(cell.text))) {
        problem = CellProblem::NoGbkForm;
    } else if (std::optional<std::string>* field = fieldOf(row, column, kTextFields)) {
        *field = std::move(*text);
    } else if (std::optional<FontCell>* font = fieldOf(row, column, kFontFields)) {
        problem = store(*font, readFont(*text), CellProblem::BadFont);
    } else if (column == Column::Camp) {
        problem = store(row.camp, readCamp(*text, words_), CellProblem::BadCamp);
    } else if (column == Column::Health) {
        problem = store(row.health, readHealth(*text, words_), CellProblem::BadHealth);
    } else if (column == Column::TitleOffset) {
        problem = store(row.titleOffset, readWholeNumber(*text), CellProblem::NotWholeNumber);
    } else if (column == Column::NameOffset) {
        problem = store(row.nameOffset, readWholeNumber(*text), CellProblem::NotWholeNumber);
    } else if (column == Column::Copies) {
        const std::optional<int> copies = readCopies(*text);
        problem = copies ? std::nullopt : std::optional<CellProblem>(CellProblem::BadCopies);
        // copies is not optional, so a bad cell keeps the default. Example: "abc" fails
        // readCopies, BadCopies is recorded and copies stays 1.
        row.copies = copies.value_or(row.copies);
    }
    if (problem) {
        row.errors.push_back(RowError{row.row, column, header.name, *problem});
    }
}

void TableReader::readRow(const CsvRecord& record, int rowNumber, CardTable& table) {
    TableRow row;
    row.row = rowNumber;
    // Text past the column cap counts as extra cells, like text in a column past the header.
    bool extra = record.textBeyondCap;
    for (size_t i = 0; i < record.cells.size(); ++i) {
        const CsvCell& cell = record.cells[i];
        // A too-long cell is not treated as empty even if its text is, so its problem is still
        // reported.
        const bool empty = cell.text.empty() && !cell.tooLong;
        if (empty) {
            continue;
        }
        // Reported once per row as ExtraCells, however many cells go past the header.
        if (i >= header_.size()) {
            extra = true;
        } else if (header_[i].column) {
            readCell(cell, header_[i], row);
        } else if (header_[i].name.empty()) {
            noteUnnamedColumn(i, table);
        }
    }
    if (extra) {
        row.errors.push_back(RowError{rowNumber, std::nullopt, {}, CellProblem::ExtraCells});
    }
    if (record.unclosedQuote) {
        row.errors.push_back(RowError{rowNumber, std::nullopt, {}, CellProblem::UnclosedQuote});
    }
    table.rows.push_back(std::move(row));
}

// Rows are numbered as a spreadsheet does: the first record after the header is row 2 (dataRows 1
// + 1).
CardTable TableReader::read() {
    CardTable table;
    if (!readHeader(table)) {
        return table;
    }
    CsvRecord record;
    for (int dataRows = 1; records_.next(record); ++dataRows) {
        // Blank records count toward the limit too. Going past it replaces the whole table with an
        // error, dropping the rows already read.
        if (dataRows > kMaxTableRows) {
            return CardTable{TableError{TableProblem::TooManyRows, {}}, {}, {}};
        }
        if (!record.blank()) {
            readRow(record, dataRows + 1, table);
        }
    }
    return table;
}

// True for empty text as well.
bool onlySpaceAndLineEnds(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

} // namespace

CardTable readCardTable(std::string_view bytes, const TextCodec& codec) {
    // The limit applies to the raw bytes, before any decoding.
    if (bytes.size() > kMaxTableBytes) {
        return CardTable{TableError{TableProblem::TooLarge, {}}, {}, {}};
    }
    const TableText text = decodeTable(bytes);
    if (text.encoding == TableEncoding::Utf16Be) {
        return CardTable{TableError{TableProblem::Utf16BigEndian, {}}, {}, {}};
    }
    if (onlySpaceAndLineEnds(text.text())) {
        return CardTable{TableError{TableProblem::Empty, {}}, {}, {}};
    }
    return TableReader(text, codec).read();
}
