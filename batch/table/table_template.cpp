/*
 * Builds the starter table: a header from columnNameUtf8 and one example row from kExample, both
 * walked in allColumns() order, with each cell quoted as CSV needs.
 */
#include "batch/table/table_template.h"

#include "batch/table/table_columns.h"

#include <array>

namespace {

// The example card's cells in allColumns() order (UTF-8, whatever the compiler's charset).
const std::array<const char*, kColumnCount> kExample = {
    u8"雾港守灯人",
    u8"岑晓",
    u8"照夜",
    u8"每轮限一次，你可以点亮灯塔，\r\n令一名同伴重置其潮印。",
    u8"引航",
    u8"同伴在雾中迷航时，你可以交出一枚星砂，令其驶回最近的港口。",
    u8"臣",
    u8"四血",
    u8"岑晓.jpg",
    u8"0",
    u8"0",
    u8"宋体[9]",
    u8"楷体_GB2312[26]",
    u8"黑体[15]",
    u8"宋体[12]",
    u8"",
    u8"岑晓",
    u8"1",
};

std::string csvCell(const std::string& text) {
    // A cell with no comma, quote or line break goes out bare. Others are wrapped in quotes, with
    // each quote inside doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string out = "\"";
    for (char c : text) {
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return out + "\"";
}

} // namespace

std::string cardTableTemplate() {
    std::string header, example;
    for (size_t k = 0; k < allColumns().size(); ++k) {
        const char* separator = k == 0 ? "" : ",";
        header += separator + csvCell(columnNameUtf8(allColumns()[k]));
        example += separator + csvCell(kExample[k]);
    }
    // The mark comes first so that the bytes open as UTF-8, and each row ends in CRLF.
    return "\xEF\xBB\xBF" + header + "\r\n" + example + "\r\n";
}
