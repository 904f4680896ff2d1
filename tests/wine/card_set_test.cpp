// A set of cards from a table: six rows (each camp and health, notes with line breaks, a
// font column, a row starting from a card file, a missing picture) give six files whose
// pixels are the single-card export of the same card made by hand in the window; the rows
// with problems are reported, and the rest of the set is made.
#include "app/handlers/card_files_win.h"
#include "app/handlers/handlers_win.h"
#include "batch/card_set_win.h"
#include "card/file/card_file.h"
#include "card/model/font_spec.h"
#include "card/render/card_renderer_win.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/sample_cards_win.h"
#include "tests/support/use_portrait_win.h"
#include "tests/wine/picture_rgba_win.h"
#include "tests/wine/save_test_support_win.h"
#include "truecolour/image_decoding_win.h"
#include "winapi/code_page_win.h"
#include "winapi/file_io_win.h"
#include "winapi/gdiplus_win.h"

#include <gtest/gtest.h>

namespace {

using save_support::ScratchFolder;
using save_support::ShownWindow;
using testing_support::pump;

// A table of the program's texts as Excel saves it in UTF-8: with a byte-order mark, CRLF.
std::string utf8Table(const std::vector<std::string>& gbkLines) {
    std::string t = "\xEF\xBB\xBF";
    for (const std::string& l : gbkLines) {
        t += programCodec().toUtf8(l).value_or("") + "\r\n";
    }
    return t;
}

// How a row's card is made by hand in the window, as a user would.
struct ByHand {
    const sample_cards::Card* texts;
    int camp, health;
    const char* nameFace = nullptr; // the name's font, chosen from the font button
    int nameSize = 0;
    std::string portrait; // picture bytes; empty for none
};

CardPixels madeByHand(const ByHand& h) {
    ShownWindow shown;
    MainWindow& w = *shown.window;
    sample_cards::typeInto(w, *h.texts);
    if (h.nameFace) {
        CardFont font = w.document.card().font(FontRow::Name);
        FontSpec spec(font);
        spec.setName(h.nameFace);
        spec.setSize(h.nameSize);
        w.document.setFont(FontRow::Name, font);
    }
    w.campCombo.setSelectionIndex(h.camp);
    w.healthCombo.setSelectionIndex(h.health);
    applyFrame(w);
    if (!h.portrait.empty()) {
        usePortrait(w, h.portrait);
    }
    pump(100);
    return renderCard(w.document.card(), kPrintCard);
}

TEST(CardSet, SixRowsGiveTheCardsMadeByHand) {
    ScratchFolder folder;
    const std::string picture = picture_files::jpegFileOf(610, 800, [](int x, int y) {
        return static_cast<picture_files::Rgb>((x * 255 / 610) << 16 | (y * 255 / 800) << 8 | 0x60);
    });
    ASSERT_TRUE(writeWholeFile(folder.file("portrait.jpg"), picture));
    // A card file the fifth row starts from: the ironsmith, as a Commoner with four health.
    {
        ShownWindow shown;
        MainWindow& w = *shown.window;
        sample_cards::typeInto(w, sample_cards::ironsmith());
        w.campCombo.setSelectionIndex(2);
        w.healthCombo.setSelectionIndex(1);
        applyFrame(w);
        w.cardFile = wideFromGbk(folder.file("start.png"));
        saveCard(w);
    }
    const sample_cards::Card& lamp = sample_cards::lamplighter();
    const sample_cards::Card& iron = sample_cards::ironsmith();
    const sample_cards::Card& ember = sample_cards::emberrider();
    const auto row = [](const sample_cards::Card& c, const std::string& camp, const std::string& health,
                        const std::string& rest) {
        // Notes keep their line breaks inside quotes.
        const auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
        return c.title + "," + c.name + "," + c.skill1Name + "," + quoted(c.skill1Note) + "," + c.skill2Name + "," +
               quoted(c.skill2Note) + "," + camp + "," + health + "," + rest;
    };
    ASSERT_TRUE(writeWholeFile(
        folder.file("set.csv"),
        utf8Table({"称号,名字,技能1名字,技能1注释,技能2名字,技能2注释,阵营,体力,图片,名字字体,卡牌,文件名",
                   row(lamp, "君", "三血", "portrait.jpg,,,one"), row(iron, "君", "四血", "portrait.jpg,,,two"),
                   row(ember, "臣", "3", ",黑体[20],,three"), row(lamp, "臣", "4", "portrait.jpg,,,four"),
                   // Starts from the card file: every cell empty but the name's font keeps its card.
                   ",,,,,,,,,楷体_GB2312[30],start.png,five",
                   row(iron, "民", "三血", "missing.jpg,,,six")})));

    ScratchFolder out;
    SetOptions options;
    options.table = wideFromGbk(folder.file("set.csv"));
    options.folder = wideFromGbk(out.path());
    CardSet set;
    ASSERT_TRUE(set.prepare(options)) << set.result().fatal;
    EXPECT_EQ(set.rows(), 6);
    std::atomic<bool> cancel{false};
    int lastDone = 0;
    const SetResult& r = set.run([&](int done, int) { lastDone = std::max(lastDone, done); }, cancel);
    EXPECT_EQ(lastDone, 6);
    EXPECT_EQ(r.outcome, SetResult::Outcome::SomeFailed);
    EXPECT_EQ(r.cardsWritten, 6) << "a row whose picture is missing is still drawn";
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].find("第 7 行“图片”"), std::string::npos) << r.problems[0];
    EXPECT_NE(r.problems[0].find("missing.jpg"), std::string::npos) << r.problems[0];

    const ByHand byHand[] = {
        {&lamp, 0, 0, nullptr, 0, picture},      {&iron, 0, 1, nullptr, 0, picture},
        {&ember, 1, 0, "黑体", 20, std::string()}, {&lamp, 1, 1, nullptr, 0, picture},
        {&iron, 2, 1, "楷体_GB2312", 30, std::string()}, {&iron, 2, 0, nullptr, 0, std::string()},
    };
    const char* names[] = {"one", "two", "three", "four", "five", "six"};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(names[i]);
        const std::string file = readWholeFile(out.file(std::string(names[i]) + ".png"));
        ASSERT_FALSE(file.empty());
        EXPECT_TRUE(testing_support::pictureRgba(file) == unpremultiplyToRgba(madeByHand(byHand[i])))
            << "the card from the table is the one made by hand";
    }
}

// Rows the table cannot describe are reported with their row and column; the others are made.
TEST(CardSet, RowsWithProblemsAreReportedAndTheRestMade) {
    ScratchFolder folder;
    ASSERT_TRUE(writeWholeFile(folder.file("bad.csv"),
                               utf8Table({"名字,阵营,体力,称号偏移,卡牌,图片,颜色", "甲,君,三血,3,,,红",
                                          "乙,王,三血,,,,", "丙,君,五血,,,,", "丁,君,三血,1.5,,,",
                                          "戊,君,三血,,nothing.png,,", "己,君,三血,,,.,", "庚,君,三血,,,NUL,"})));
    ScratchFolder out;
    SetOptions options;
    options.table = wideFromGbk(folder.file("bad.csv"));
    options.folder = wideFromGbk(out.path());
    CardSet set;
    ASSERT_TRUE(set.prepare(options)) << set.result().fatal;
    std::atomic<bool> cancel{false};
    const SetResult& r = set.run(nullptr, cancel);
    std::string all;
    for (const std::string& p : r.problems) {
        all += p + "\n";
    }
    for (const char* expected : {"“颜色”", "第 3 行“阵营”", "第 4 行“体力”", "第 5 行“称号偏移”", "第 6 行“卡牌”",
                                 "第 7 行“图片”", "第 8 行“图片”"}) {
        EXPECT_NE(all.find(expected), std::string::npos) << expected << " in\n" << all;
    }
    EXPECT_EQ(r.outcome, SetResult::Outcome::SomeFailed);
    EXPECT_EQ(r.cardsWritten, 3) << "甲, and 己 and 庚 without their pictures";
    EXPECT_FALSE(readWholeFile(out.file("甲.png")).empty());
    EXPECT_TRUE(readWholeFile(out.file("乙.png")).empty());
}

} // namespace
