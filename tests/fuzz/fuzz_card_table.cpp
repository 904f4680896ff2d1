// Card tables of any bytes: the reader may refuse a file or report rows, never crash, hang
// or read out of bounds; what it gives stays within its caps, and the rows' output names
// are safe and distinct.
// sources: batch/table/card_table.cpp batch/table/cell_values.cpp batch/table/csv_records.cpp
// sources: batch/table/table_columns.cpp batch/table/table_encoding.cpp batch/table/table_problems.cpp
// sources: batch/output_names.cpp base/gbk_text.cpp base/unicode_text.cpp base/text_to_integer.cpp
#include "base/gbk_text.h"
#include "batch/output_names.h"
#include "batch/table/card_table.h"
#include "tests/support/iconv_codec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void checkName(const std::string& name) {
    require(!name.empty() && name.size() <= kMaxOutputNameBytes + 12);
    require(name.back() != '.' && name.back() != ' ');
    for (size_t at = 0; at < name.size(); at += gbkCharLength(name, at)) {
        const auto c = static_cast<unsigned char>(name[at]);
        require(gbkCharLength(name, at) == 2 || (c >= 0x20 && c < 0x7F && !std::strchr("\\/:*?\"<>|", c)) ||
                c == 0x80);
    }
}

void checkFont(const std::optional<FontCell>& font) {
    require(!font || (!font->face.empty() && font->face.size() <= 31 && font->size >= 1 &&
                      font->size <= kMaxFontPoints));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const IconvCodec codec;
    const CardTable table = readCardTable(std::string_view(reinterpret_cast<const char*>(data), size), codec);
    if (table.error) {
        require(table.rows.empty() && !describe(*table.error).empty());
        return 0;
    }
    for (const UnknownColumn& c : table.unknownColumns) {
        require(!describe(c).empty());
    }
    OutputNames names;
    int previous = 1;
    for (const TableRow& row : table.rows) {
        require(row.row > previous && row.row <= kMaxTableRows + 1);
        previous = row.row;
        require(!row.camp || (*row.camp >= 0 && *row.camp <= 2));
        require(!row.health || (*row.health >= 0 && *row.health <= 1));
        require(row.copies >= 0 && row.copies <= kMaxCopies);
        for (const auto* text : {&row.title, &row.name, &row.skill1Note, &row.picture, &row.fileName}) {
            require(!*text || (!(*text)->empty() && (*text)->size() <= 2 * kMaxCellBytes));
        }
        for (const auto* font : {&row.titleFont, &row.nameFont, &row.skillFont, &row.noteFont}) {
            checkFont(*font);
        }
        for (const RowError& e : row.errors) {
            require(e.row == row.row && !describe(e).empty());
        }
        checkName(names.take(row.fileName, row.name, row.row));
    }
    return 0;
}
