/*
 * Turns the table's problems into the messages the user sees. describe has one overload for a
 * whole-table error, one for a row or cell error and one for an unknown column. Each builds its
 * text from fixed phrases, the limits in table_limits.h and names taken from the file. Names pass
 * through quoted, which shortens long ones, and column positions are spelled by columnLetters.
 */
#include "batch/table/table_problems.h"

#include "base/gbk_text.h"
#include "batch/table/table_limits.h"

namespace {

// Names from the file are shown whole unless absurdly long.
constexpr size_t kShownNameBytes = 40;

std::string quoted(const std::string& name) {
    // A name longer than kShownNameBytes is cut as gbkPrefix cuts it, and gets an ellipsis because
    // the prefix then comes out shorter than the name.
    const std::string_view shown = gbkPrefix(name, kShownNameBytes);
    return "“" + std::string(shown) + (shown.size() < name.size() ? "…" : "") + "”";
}

std::string reason(CellProblem problem) {
    switch (problem) {
    case CellProblem::NotWholeNumber:
        return "不是整数";
    case CellProblem::BadCamp:
        return "应为 君、臣 或 民";
    case CellProblem::BadHealth:
        return "应为 三血、四血、3 或 4";
    case CellProblem::BadFont:
        return "应为 字体名[字号]，如 楷体_GB2312[26]";
    case CellProblem::BadCopies:
        return "应为 0 到 " + std::to_string(kMaxCopies) + " 的整数";
    case CellProblem::NoGbkForm:
        return "含有 GBK 无法表示的字符";
    case CellProblem::NulByte:
        return "含有空字符";
    case CellProblem::CellTooLong:
        // Shown in KB: 16 << 10 bytes, shifted right by 10, gives 16.
        return "内容过长（超过 " + std::to_string(kMaxCellBytes >> 10) + " KB）";
    case CellProblem::UnclosedQuote:
        return "引号没有闭合，其后的内容都未读取";
    case CellProblem::ExtraCells:
        return "最后一列之后还有内容";
    }
    return "";
}

} // namespace

std::string describe(const TableError& error) {
    switch (error.problem) {
    case TableProblem::TooLarge:
        return "表格文件过大（超过 " + std::to_string(kMaxTableBytes >> 20) + " MB）";
    case TableProblem::Empty:
        return "表格是空的";
    case TableProblem::Utf16BigEndian:
        return "不支持 UTF-16 大端编码，请另存为 UTF-8 或“Unicode 文本”";
    case TableProblem::HeaderUnclosedQuote:
        return "第 1 行的引号没有闭合";
    case TableProblem::NoKnownColumn:
        return "第 1 行没有可识别的列名（如 名字、称号、技能1名字）";
    case TableProblem::DuplicateColumn:
        return "列名" + quoted(error.column) + "出现了不止一次";
    case TableProblem::TooManyRows:
        return "表格超过 " + std::to_string(kMaxTableRows) + " 行";
    }
    return "";
}

std::string describe(const RowError& error) {
    std::string where = "第 " + std::to_string(error.row) + " 行";
    // Without a column, the message speaks of the row as a whole.
    if (error.column) {
        where += quoted(error.columnName);
    }
    return where + "：" + reason(error.problem);
}

std::string describe(const UnknownColumn& column) {
    const std::string where = "第 " + columnLetters(column.index) + " 列";
    if (column.name.empty()) {
        return where + "没有列名，其中的内容已忽略";
    }
    return where + quoted(column.name) + "不是已知的列名，已忽略";
}

std::string columnLetters(int index) {
    std::string letters;
    // Letters with no zero digit. Index 27 gives n = 28, so (28 - 1) % 26 = 1 puts 'B' first; then
    // n = 1 gives 'A' in front, making AB. Index 25 gives just Z.
    for (int n = index + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}
