// Card tables as Excel and WPS save them: encodings, separators, quotes, the header, each
// column's values, and files that are empty, enormous or broken. Each case shows the rows
// as read and the messages the user would see.
#include "batch/table/card_table.h"
#include "batch/table/table_template.h"
#include "tests/support/iconv_codec.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <vector>

namespace {

// One codec serves every case. The UTF-8 and UTF-16 cells come out as GBK bytes, as the \xAA\xA1
// expected for U+E000 shows.
const IconvCodec codec;

// Builds a UTF-16LE file from UTF-8 text. The buffer of four times the input is trimmed to what
// iconv wrote, and the FF FE byte-order mark is put in front. Callers that splice pieces together
// drop that mark with substr(2).
std::string utf16le(const std::string& utf8) {
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    std::string out(utf8.size() * 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size(), outLeft = out.size();
    char* at = out.data();
    iconv(cd, &in, &inLeft, &at, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return "\xFF\xFE" + out;
}

// Appends " name=value" only for a cell the row was given, so absent cells leave no trace in the
// summary.
void field(std::string& out, const char* name, const std::optional<std::string>& value) {
    if (value) {
        out += std::string(" ") + name + "=" + *value;
    }
}

// Works as field does for numeric cells, written with std::to_string.
template <typename T> void number(std::string& out, const char* name, const std::optional<T>& value) {
    if (value) {
        out += std::string(" ") + name + "=" + std::to_string(*value);
    }
}

// A font shows as face<size>; the angle brackets keep it apart from square brackets inside the
// face.
void font(std::string& out, const char* name, const std::optional<FontCell>& value) {
    if (value) {
        out += std::string(" ") + name + "=" + value->face + "<" + std::to_string(value->size) + ">";
    }
}

// A row as one line: its number, the cells given, then what went wrong.
std::string summary(const TableRow& r) {
    // Cells appear in this fixed order whatever the file's column order. This is why expected
    // lines put 称号 before 名字 even where the file has 名字 first.
    std::string out = std::to_string(r.row) + ":";
    field(out, "称号", r.title);
    field(out, "名字", r.name);
    field(out, "技能1名字", r.skill1Name);
    field(out, "技能1注释", r.skill1Note);
    field(out, "技能2名字", r.skill2Name);
    field(out, "技能2注释", r.skill2Note);
    number(out, "阵营", r.camp);
    number(out, "体力", r.health);
    field(out, "图片", r.picture);
    number(out, "称号偏移", r.titleOffset);
    number(out, "名字偏移", r.nameOffset);
    font(out, "称号字体", r.titleFont);
    font(out, "名字字体", r.nameFont);
    font(out, "技能字体", r.skillFont);
    font(out, "注释字体", r.noteFont);
    field(out, "卡牌", r.cardFile);
    field(out, "文件名", r.fileName);
    // One copy is the default, so only other counts are shown, 0 included.
    if (r.copies != 1) {
        out += " 数量=" + std::to_string(r.copies);
    }
    // Each of the row's problems follows a bar, worded as the user would read it.
    for (const RowError& e : r.errors) {
        out += " | " + describe(e);
    }
    return out;
}

std::vector<std::string> summary(const CardTable& t) {
    std::vector<std::string> lines;
    // A table-wide error comes first, marked '!', then each ignored column marked '?', then the
    // rows.
    if (t.error) {
        lines.push_back("! " + describe(*t.error));
    }
    for (const UnknownColumn& c : t.unknownColumns) {
        lines.push_back("? " + describe(c));
    }
    for (const TableRow& r : t.rows) {
        lines.push_back(summary(r));
    }
    return lines;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> expected;
};

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // The case name is streamed, so a failed comparison says which case it was.
        EXPECT_EQ(summary(readCardTable(c.bytes, codec)), c.expected) << c.name;
    }
}

} // namespace

TEST(CardTable, ReadsEveryEncodingExcelAndWpsSave) {
    const std::string utf8 = u8"名字,阵营,技能1注释\r\n岑晓,臣,点亮灯塔\r\n";
    // The header is row 1, so the first data line is row 2, and the camp cell 臣 reads as 1.
    const std::vector<std::string> lamplighter = {"2: 名字=岑晓 技能1注释=点亮灯塔 阵营=1"};
    // Each encoding must give the same row, in GBK bytes. Without a byte-order mark, a file that
    // is not UTF-8 throughout is read as GBK. With the UTF-8 mark, a cell that is not UTF-8 fails
    // on its own, and the row keeps its other cells. A cell with no GBK form, a lone UTF-16
    // surrogate included, is dropped with an error naming its row and column. UTF-16 big-endian is
    // refused for the whole table.
    check({
        {"UTF-8 without a mark", utf8, lamplighter},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + utf8, lamplighter},
        {"UTF-16LE, tab-separated (Unicode 文本)",
         utf16le(u8"名字\t阵营\t技能1注释\r\n岑晓\t臣\t点亮灯塔\r\n"), lamplighter},
        {"GBK", "名字,阵营,技能1注释\r\n岑晓,臣,点亮灯塔\r\n", lamplighter},
        // GBK beyond GB2312 and the user-defined area (AAA1) pass as the bytes they are.
        {"GBK's own characters",
         "名字,技能2注释\n堃喆,留下\xAA\xA1焰痕\n",
         {"2: 名字=堃喆 技能2注释=留下\xAA\xA1焰痕"}},
        {"UTF-8 of the same characters",
         u8"名字,技能2注释\n堃喆,留下\ue000焰痕\n",
         {"2: 名字=堃喆 技能2注释=留下\xAA\xA1焰痕"}},
        {"a character GBK lacks",
         u8"名字,称号\n한글,雾港\n",
         {"2: 称号=雾港 | 第 2 行“名字”：含有 GBK 无法表示的字符"}},
        {"an unpaired surrogate in UTF-16",
         "\xFF\xFE" + utf16le(u8"名字\n").substr(2) + std::string("\x00\xD8", 2) +
             utf16le(u8"晓\n").substr(2),
         {"2: | 第 2 行“名字”：含有 GBK 无法表示的字符"}},
        // With its mark the file says it is UTF-8: a cell in another encoding fails alone.
        {"UTF-8 with a mark and one GBK cell",
         "\xEF\xBB\xBF" + std::string(u8"名字,称号\n") + "岑晓" + u8",雾港\n",
         {"2: 称号=雾港 | 第 2 行“名字”：含有 GBK 无法表示的字符"}},
        // Without one, a file that is not all UTF-8 is GBK, and its UTF-8 header names nothing.
        {"UTF-8 header, GBK cell, no mark",
         std::string(u8"名字\n") + "岑晓\n",
         {"! 第 1 行没有可识别的列名（如 名字、称号、技能1名字）"}},
        {"UTF-16BE", "\xFE\xFF\x54\x0D", {"! 不支持 UTF-16 大端编码，请另存为 UTF-8 或“Unicode 文本”"}},
    });
}

TEST(CardTable, SplitsCellsAsTheHeaderLineShows) {
    // The separator is chosen from the header line alone, as tab, semicolon or comma; the other
    // two stay text in data cells, and quoted header text is skipped while choosing. CR, LF and
    // CRLF all end a line, and the last line needs no end.
    check({
        {"tab", "名字\t称号\n岑晓\t雾港,灯塔\n", {"2: 称号=雾港,灯塔 名字=岑晓"}},
        {"semicolon", "名字;称号\n岑晓;雾港,灯塔\n", {"2: 称号=雾港,灯塔 名字=岑晓"}},
        {"comma", "名字,称号\n岑晓,雾港;灯塔\n", {"2: 称号=雾港;灯塔 名字=岑晓"}},
        {"separators inside a quoted header cell do not count",
         "\"a;b;c\",名字\n1,岑晓\n",
         {"? 第 A 列“a;b;c”不是已知的列名，已忽略", "2: 名字=岑晓"}},
        {"one column", "名字\n岑晓\n", {"2: 名字=岑晓"}},
        {"no line end at the end", "名字,称号\n岑晓,雾港", {"2: 称号=雾港 名字=岑晓"}},
        {"CR alone ends lines", "名字\r岑晓\r霍砺锋\r", {"2: 名字=岑晓", "3: 名字=霍砺锋"}},
    });
}

TEST(CardTable, ReadsQuotedCells) {
    // A doubled quote is one quote, and any line break inside quotes becomes CRLF. A quote opens a
    // cell only at its start, and text after the closing quote is joined on. An empty quoted cell
    // counts as not given. An unclosed quote takes the rest of the file into its cell and marks
    // the row; in the header it fails the table.
    check({
        {"doubled quotes",
         "名字,技能1注释\n岑晓,\"点亮\"\"灯塔\"\"\"\n",
         {"2: 名字=岑晓 技能1注释=点亮\"灯塔\""}},
        {"line breaks inside come out as CRLF",
         "名字,技能1注释\n岑晓,\"第一行\n第二行\r\n第三行\"\n霍砺锋,淬火\n",
         {"2: 名字=岑晓 技能1注释=第一行\r\n第二行\r\n第三行", "3: 名字=霍砺锋 技能1注释=淬火"}},
        {"separators inside", "名字,称号\n\"岑,晓\",\"雾\t港\"\n", {"2: 称号=雾\t港 名字=岑,晓"}},
        {"a quote inside an unquoted cell is text", "名字,称号\n岑\"晓,雾港\n", {"2: 称号=雾港 名字=岑\"晓"}},
        {"text after the closing quote is kept", "名字\n\"岑\"晓\n", {"2: 名字=岑晓"}},
        {"an empty quoted cell is not given", "名字,称号\n\"\",雾港\n", {"2: 称号=雾港"}},
        {"an unterminated quote takes the rest",
         "名字,称号\n岑晓,雾港\n霍砺锋,\"铁砧\n燚原,烽\n",
         {"2: 称号=雾港 名字=岑晓",
          "3: 称号=铁砧\r\n燚原,烽\r\n 名字=霍砺锋 | 第 3 行：引号没有闭合，其后的内容都未读取"}},
        {"an unterminated quote in the header", "名字,\"称号\n岑晓,雾港\n", {"! 第 1 行的引号没有闭合"}},
    });
}

TEST(CardTable, NumbersRowsAsASpreadsheetShowsThem) {
    // Rows are numbered by record as a spreadsheet shows them. Blank lines and a line of empty
    // cells take a number but make no row. A quoted cell over three lines is one record, so the
    // next row is 3, not 5. Empty cells past the last column are fine, but text there marks the
    // row.
    check({
        {"blank lines count but give no row",
         "名字\n\n岑晓\n,\n\n霍砺锋\n",
         {"3: 名字=岑晓", "6: 名字=霍砺锋"}},
        {"a cell on several lines is one row",
         "名字,技能1注释\n岑晓,\"a\nb\nc\"\n霍砺锋,x\n",
         {"2: 名字=岑晓 技能1注释=a\r\nb\r\nc", "3: 名字=霍砺锋 技能1注释=x"}},
        {"fewer cells than columns", "名字,称号,阵营\n岑晓\n", {"2: 名字=岑晓"}},
        {"text right of the last column",
         "名字,称号\n岑晓,雾港,多余\n霍砺锋,,,\n",
         {"2: 称号=雾港 名字=岑晓 | 第 2 行：最后一列之后还有内容", "3: 名字=霍砺锋"}},
        {"a header alone", "名字,称号\r\n", {}},
    });
}

TEST(CardTable, MatchesColumnsByName) {
    check({
        {"any order, spaces around names",
         " 阵营 ,\t名字,　称号　\n君,岑晓,雾港\n",
         {"2: 称号=雾港 名字=岑晓 阵营=0"}},
        {"an unknown column is reported once and not read",
         "名字,备注,备注,阵营\n岑晓,x,y,民\n霍砺锋,z,w,王\n",
         {"? 第 B 列“备注”不是已知的列名，已忽略", "2: 名字=岑晓 阵营=2",
          "3: 名字=霍砺锋 | 第 3 行“阵营”：应为 君、臣 或 民"}},
        {"an unnamed column is reported once it holds text",
         "名字,,称号\n岑晓,,雾港\n霍砺锋,x,铁砧\n燚原,y,\n",
         {"? 第 B 列没有列名，其中的内容已忽略", "2: 称号=雾港 名字=岑晓", "3: 称号=铁砧 名字=霍砺锋",
          "4: 名字=燚原"}},
        {"a name used twice", "名字,称号, 名字\n岑晓,雾港,霍砺锋\n", {"! 列名“名字”出现了不止一次"}},
        {"no known name", "name,title\nx,y\n", {"! 第 1 行没有可识别的列名（如 名字、称号、技能1名字）"}},
        {"a blank first line", "\n名字\n岑晓\n", {"! 第 1 行没有可识别的列名（如 名字、称号、技能1名字）"}},
        {"empty", "", {"! 表格是空的"}},
        {"only line ends and spaces", " \r\n\r\n\t\n", {"! 表格是空的"}},
        {"only a byte-order mark", "\xEF\xBB\xBF", {"! 表格是空的"}},
    });
}

TEST(CardTable, EveryColumnItsValues) {
    // Every column the reader knows, in the order summary prints them.
    const std::string header = "称号,名字,技能1名字,技能1注释,技能2名字,技能2注释,阵营,体力,图片,称号偏移,"
                               "名字偏移,称号字体,名字字体,技能字体,注释字体,卡牌,文件名,数量\n";
    // In the second case only the last cell has text. Empty cells are not given, so the row shows
    // just the 数量 error for x.
    check({
        {"every column",
         header + "雾港守灯人,岑晓,照夜,点亮,引航,驶回,臣,四血,img\\岑晓.jpg,-3,12,宋体[9],"
                  "楷体_GB2312[26],黑体[15],宋体[12],C:\\卡\\a.tarvok,灯 1,3\n",
         {"2: 称号=雾港守灯人 名字=岑晓 技能1名字=照夜 技能1注释=点亮 技能2名字=引航 技能2注释=驶回 阵营=1 "
          "体力=1 "
          "图片=img\\岑晓.jpg 称号偏移=-3 名字偏移=12 称号字体=宋体<9> 名字字体=楷体_GB2312<26> "
          "技能字体=黑体<15> 注释字体=宋体<12> 卡牌=C:\\卡\\a.tarvok 文件名=灯 1 数量=3"}},
        {"every column empty", header + ",,,,,,,,,,,,,,,,,x\n", {"2: | 第 2 行“数量”：应为 0 到 999 的整数"}},
    });
}

TEST(CardTable, ReadsCampsHealthsAndNumbers) {
    // Each cell is quoted so its spaces reach the value parser, which trims them itself. Camps
    // take only 君, 臣, 民, as 0 to 2. Health takes 三血 or 3 as 0 and 四血 or 4 as 1, fullwidth digits
    // too. Offsets are 32-bit integers with an optional sign, fullwidth forms accepted: 2147483647
    // passes and 2147483648 fails. Copies run from 0 to 999.
    struct Value {
        const char* column;
        const char* cell;
        const char* shown; // the row's summary after "2:"
    } values[] = {
        {"阵营", "君", " 阵营=0"},
        {"阵营", "臣", " 阵营=1"},
        {"阵营", " 民 ", " 阵营=2"},
        {"阵营", "0", " | 第 2 行“阵营”：应为 君、臣 或 民"},
        {"阵营", "君主", " | 第 2 行“阵营”：应为 君、臣 或 民"},
        {"体力", "三血", " 体力=0"},
        {"体力", "四血", " 体力=1"},
        {"体力", "3", " 体力=0"},
        {"体力", "４", " 体力=1"},
        {"体力", "5", " | 第 2 行“体力”：应为 三血、四血、3 或 4"},
        {"体力", "二血", " | 第 2 行“体力”：应为 三血、四血、3 或 4"},
        {"称号偏移", "12", " 称号偏移=12"},
        {"称号偏移", "-7", " 称号偏移=-7"},
        {"称号偏移", "+3", " 称号偏移=3"},
        {"名字偏移", " －４２　", " 名字偏移=-42"},
        {"名字偏移", "2147483647", " 名字偏移=2147483647"},
        {"名字偏移", "-2147483648", " 名字偏移=-2147483648"},
        {"名字偏移", "2147483648", " | 第 2 行“名字偏移”：不是整数"},
        {"名字偏移", "-99999999999999999999", " | 第 2 行“名字偏移”：不是整数"},
        {"名字偏移", "1.5", " | 第 2 行“名字偏移”：不是整数"},
        {"名字偏移", "1 2", " | 第 2 行“名字偏移”：不是整数"},
        {"名字偏移", "-", " | 第 2 行“名字偏移”：不是整数"},
        {"名字偏移", "十", " | 第 2 行“名字偏移”：不是整数"},
        {"数量", "0", " 数量=0"},
        {"数量", "999", " 数量=999"},
        {"数量", "1000", " | 第 2 行“数量”：应为 0 到 999 的整数"},
        {"数量", "-1", " | 第 2 行“数量”：应为 0 到 999 的整数"},
    };
    for (const Value& v : values) {
        // A one-column table with a single quoted cell, so its only row is row 2.
        const CardTable t = readCardTable(std::string(v.column) + "\n\"" + v.cell + "\"\n", codec);
        ASSERT_EQ(t.rows.size(), 1u) << v.column << " " << v.cell;
        EXPECT_EQ(summary(t.rows[0]), std::string("2:") + v.shown) << v.column << " " << v.cell;
    }
}

TEST(CardTable, ReadsFontsAsTheFontButtonsShowThem) {
    const std::string bad = " | 第 2 行“名字字体”：应为 字体名[字号]，如 楷体_GB2312[26]";
    const std::string face31(31, 'F');
    // A font is face[size] with a whole size from 1 to 999. Spaces around both parts are trimmed,
    // and the size comes from the last bracket pair, so a[b][12] has the face a[b]. A 31-byte face
    // passes and a 32-byte one fails. Brackets are found by character, so lead byte 0x81 with '['
    // belongs to the face, and a stray lead byte inside the size fails it.
    struct Value {
        std::string cell, shown;
    } values[] = {
        {"楷体_GB2312[26]", " 名字字体=楷体_GB2312<26>"},
        {" 宋体 [ 9 ] ", " 名字字体=宋体<9>"},
        {"Noto Sans[1]", " 名字字体=Noto Sans<1>"},
        {"a[b][12]", " 名字字体=a[b]<12>"},
        {face31 + "[999]", " 名字字体=" + face31 + "<999>"},
        // A character whose trail byte is '[' is no bracket.
        {"\x81[[9]", " 名字字体=\x81[<9>"},
        {"\x81[9]", bad},
        {"宋体[9\x81]", bad},
        {face31 + "F[9]", bad},
        {"[9]", bad},
        {"宋体", bad},
        {"宋体[9", bad},
        {"宋体[]", bad},
        {"宋体[0]", bad},
        {"宋体[1000]", bad},
        {"宋体[9.5]", bad},
        {"宋体[-9]", bad},
    };
    for (const Value& v : values) {
        const CardTable t = readCardTable("名字字体\n\"" + v.cell + "\"\n", codec);
        ASSERT_EQ(t.rows.size(), 1u) << v.cell;
        EXPECT_EQ(summary(t.rows[0]), "2:" + v.shown) << v.cell;
    }
}

TEST(CardTable, BoundsWhatAFileCanMakeItDo) {
    const std::string megabyte(1 << 20, 'x');
    std::string many = "名字\n";
    // Ten thousand rows, well inside the caps, are all read; the last is numbered 10001 after the
    // header.
    for (int k = 0; k < 10000; ++k) {
        many += "卡" + std::to_string(k) + "\n";
    }
    const CardTable manyRows = readCardTable(many, codec);
    ASSERT_FALSE(manyRows.error);
    ASSERT_EQ(manyRows.rows.size(), 10000u);
    EXPECT_EQ(summary(manyRows.rows.back()), "10001: 名字=卡9999");

    std::string tooMany = "名字\n";
    // Only blank lines follow the header, and they make no rows. Yet more than kMaxTableRows of
    // them still fail the table, so the cap counts lines read, not rows kept.
    for (int k = 0; k <= kMaxTableRows; ++k) {
        tooMany += "\n";
    }
    // A cell over 16 KB or with a NUL is dropped with an error, and its row keeps the other cells.
    // The length 20 keeps the embedded NUL, which would otherwise end the literal. An unknown
    // header name is shown to 40 characters and an ellipsis. Cells beyond kMaxTableColumns count
    // as text past the last column. A file over kMaxTableBytes is refused before any check could
    // call it empty.
    check({
        {"a cell of 1 MB",
         "名字,称号\n" + megabyte + ",雾港\n",
         {"2: 称号=雾港 | 第 2 行“名字”：内容过长（超过 16 KB）"}},
        {"a NUL byte",
         std::string("名字,称号\n岑\0晓,雾港\n", 20),
         {"2: 称号=雾港 | 第 2 行“名字”：含有空字符"}},
        {"one enormous line", megabyte, {"! 第 1 行没有可识别的列名（如 名字、称号、技能1名字）"}},
        {"an enormous header name",
         "名字," + megabyte + "\n岑晓,x\n",
         {"? 第 B 列“xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…”不是已知的列名，已忽略", "2: 名字=岑晓"}},
        {"rows past the cap", tooMany, {"! 表格超过 50000 行"}},
        {"cells past the cap",
         "名字\n岑晓" + std::string(kMaxTableColumns + 5, ',') + "x\n",
         {"2: 名字=岑晓 | 第 2 行：最后一列之后还有内容"}},
        {"a file past the cap", std::string(kMaxTableBytes + 1, ' '), {"! 表格文件过大（超过 32 MB）"}},
    });
}

TEST(CardTable, TheTemplateNamesEveryColumnAndReadsBack) {
    const std::string bytes = cardTableTemplate();
    // The template starts with a UTF-8 mark, its lines end in CRLF, and its header lists every
    // column in summary's order. Read back it gives one sample row. Its zero offsets show, while
    // the copies left at 1 and the card file, which it does not give, do not.
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.substr(3, bytes.find("\r\n") - 3),
              u8"称号,名字,技能1名字,技能1注释,技能2名字,技能2注释,阵营,体力,图片,称号偏移,名字偏移,"
              u8"称号字体,名字字体,技能字体,注释字体,卡牌,文件名,数量");
    EXPECT_EQ(
        summary(readCardTable(bytes, codec)),
        std::vector<std::string>{
            "2: 称号=雾港守灯人 名字=岑晓 技能1名字=照夜 "
            "技能1注释=每轮限一次，你可以点亮灯塔，\r\n令一名同伴重置其潮印。 "
            "技能2名字=引航 技能2注释=同伴在雾中迷航时，你可以交出一枚星砂，令其驶回最近的港口。 阵营=1 "
            "体力=1 "
            "图片=岑晓.jpg 称号偏移=0 名字偏移=0 称号字体=宋体<9> 名字字体=楷体_GB2312<26> 技能字体=黑体<15> "
            "注释字体=宋体<12> 文件名=岑晓"});
}
