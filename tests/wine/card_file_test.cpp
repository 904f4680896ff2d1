// Card files in the window: a card saved, the tool's state reset, the file opened again
// gives every control as it was and the same card on the screen; the file's picture is the
// card's print render; bad files leave the card on screen as it was.
#include "app/handlers/card_files_win.h"
#include "app/handlers/handlers_win.h"
#include "app/handlers/portrait_view_win.h"
#include "card/encode/png_file.h"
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
#include "winapi/gdi_owner_win.h"
#include "winapi/gdiplus_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using save_support::ScratchFolder;
using save_support::ShownWindow;
using testing_support::Pixels;
using testing_support::pump;

// Every control a card file brings back, as the window shows it.
struct Controls {
    std::vector<std::string> edits, captions, offsets;
    int camp = -1, health = -1;
    std::string path;
    std::vector<int> lefts;
    bool operator==(const Controls& o) const {
        return edits == o.edits && captions == o.captions && offsets == o.offsets && camp == o.camp &&
               health == o.health && path == o.path && lefts == o.lefts;
    }
};

Controls controlsOf(MainWindow& w) {
    Controls c;
    for (size_t f = 0; f < kCardFields; ++f) {
        c.edits.push_back(w.editOf(static_cast<CardField>(f)).text());
    }
    for (size_t r = 0; r < kFontRows; ++r) {
        c.captions.push_back(w.fontButtonOf(static_cast<FontRow>(r)).caption());
    }
    c.offsets = {w.titleOffsetEdit.text(), w.nameOffsetEdit.text()};
    c.camp = w.campCombo.selectionIndex();
    c.health = w.healthCombo.selectionIndex();
    c.path = w.picturePathEdit.text();
    c.lefts = {w.titleLabel.left(), w.nameLabel.left()};
    return c;
}

// A photo wider than the portrait's box with detail everywhere.
std::string photo() {
    return picture_files::jpegFileOf(1300, 900, [](int x, int y) {
        return static_cast<picture_files::Rgb>((x * 255 / 1300) << 16 | (y * 255 / 900) << 8 |
                                               (((x / 7) ^ (y / 5)) & 0x7F));
    });
}

// A card away from the default everywhere: the lamplighter's texts (a two-line note), fonts
// of other faces and sizes, both offsets stepped and one typed, the frame, a zoomed and
// panned portrait.
void makeCard(MainWindow& w, int camp, int health) {
    sample_cards::typeInto(w, sample_cards::lamplighter());
    const char* faces[] = {"楷体_GB2312", "黑体", "宋体", "楷体_GB2312"};
    for (size_t r = 0; r < kFontRows; ++r) {
        CardFont font = w.document.card().font(static_cast<FontRow>(r));
        FontSpec spec(font);
        spec.setName(faces[r]);
        spec.setSize(spec.size() + 2);
        spec.setBold(r % 2 == 0);
        spec.setItalic(r == 2);
        w.document.setFont(static_cast<FontRow>(r), font);
    }
    for (int i = 0; i < 7; ++i) {
        onOffsetSpin(w, OffsetPair::Title, 1);
    }
    for (int i = 0; i < 4; ++i) {
        onOffsetSpin(w, OffsetPair::Name, 1);
    }
    w.nameOffsetEdit.setText("12"); // typed: the label stays until the next step
    w.campCombo.setSelectionIndex(camp);
    w.healthCombo.setSelectionIndex(health);
    usePortrait(w, photo(), "lamp.jpg");
    pump(200);
    RECT box{};
    GetWindowRect(w.portraitBox.hwnd(), &box);
    zoomPortraitAt(w, kZoomStep * kZoomStep * kZoomStep, {box.left + 120, box.top + 90});
    panPortrait(w, -17, 11);
    pump(300);
}

TEST(CardFileRoundTrip, EveryFrameComesBackAsItWasSaved) {
    ScratchFolder folder;
    for (int camp = 0; camp < 3; ++camp) {
        for (int health = 0; health < 2; ++health) {
            SCOPED_TRACE("camp " + std::to_string(camp) + " health " + std::to_string(health));
            const std::wstring path =
                wideFromGbk(folder.file("card-" + std::to_string(camp) + std::to_string(health) + ".png"));
            Controls before;
            Pixels screen;
            {
                ShownWindow shown;
                ASSERT_TRUE(shown.ok);
                MainWindow& w = *shown.window;
                makeCard(w, camp, health);
                ASSERT_FALSE(w.document.card().portrait.view.stretched);
                before = controlsOf(w);
                screen = testing_support::readWindow(w.cardCanvas.hwnd());
                w.cardFile = path; // saves there without asking
                saveCard(w);
            }
            const std::string file = readWholeFile(path);
            ASSERT_FALSE(file.empty());

            ShownWindow fresh;
            ASSERT_TRUE(fresh.ok);
            MainWindow& w = *fresh.window;
            ASSERT_TRUE(openCardFile(w, path));
            pump(300);
            EXPECT_TRUE(controlsOf(w) == before);
            EXPECT_EQ(w.cardFile, path);
            const Pixels shownAgain = testing_support::readWindow(w.cardCanvas.hwnd());
            EXPECT_EQ(shownAgain.data, screen.data) << "the card on screen is the one saved";
            const CardPixels rendered = testing_support::renderAsScreen(w);
            int differ = 0;
            for (int y = 0; y < rendered.height; ++y) {
                for (int x = 0; x < rendered.width; ++x) {
                    differ += screen.rgb(x, y) != (rendered.at(x, y) & 0xFFFFFF);
                }
            }
            EXPECT_EQ(differ, 0) << "the screen-size render of the opened card is the screen of before";

            int fw = 0, fh = 0;
            const std::vector<unsigned char> stored = testing_support::pictureRgba(file, &fw, &fh);
            EXPECT_EQ(fw, kPrintCard.width);
            EXPECT_EQ(fh, kPrintCard.height);
            EXPECT_TRUE(stored == unpremultiplyToRgba(renderCard(w.document.card(), kPrintCard)))
                << "the print render of the opened card is the picture in the file";
        }
    }
}

// Answers the next message box titled `title` with `button`, from another thread as a user
// would, and keeps its text.
class MessageAnswer {
public:
    MessageAnswer(const char* title, int button)
        : thread_([this, title, button] {
              const DWORD end = GetTickCount() + 20000;
              while (!done_ && static_cast<LONG>(GetTickCount() - end) < 0) {
                  if (HWND box = FindWindowA("#32770", title)) {
                      text_ = save_support::windowText(GetDlgItem(box, 0xFFFF));
                      PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
                      return;
                  }
                  Sleep(20);
              }
          }) {}
    ~MessageAnswer() { finish(); }
    const std::string& text() {
        finish();
        return text_;
    }

private:
    void finish() {
        done_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    std::atomic<bool> done_{false};
    std::string text_;
    std::thread thread_;
};

// Opening what is no sound card file says so and changes nothing of the card on screen.
TEST(CardFileOpen, BadFilesLeaveTheCardAsItWas) {
    ScratchFolder folder;
    ShownWindow shown;
    ASSERT_TRUE(shown.ok);
    MainWindow& w = *shown.window;
    makeCard(w, 1, 1);
    const std::wstring good = wideFromGbk(folder.file("good.png"));
    w.cardFile = good;
    saveCard(w);
    w.cardFile.clear();
    const std::string file = readWholeFile(good);
    ASSERT_FALSE(file.empty());

    CardPixels tiny;
    tiny.width = tiny.height = 2;
    tiny.argb.assign(4, 0xFF808080);
    const std::string source = writeCardSource(w.document.card(), programCodec());
    const struct {
        const char* name;
        std::string bytes;
        int answer;
    } cases[] = {
        {"truncated.png", file.substr(0, file.size() / 2), IDOK},
        {"newer.png",
         encodePngFile(tiny, {{kSourceChunk, "{\"format\": \"tarvokdiy card\", \"version\": 9}"}}), IDOK},
        {"deep.png", encodePngFile(tiny, {{kSourceChunk, std::string(5000, '[')}}), IDOK},
        {"wrong-types.png",
         encodePngFile(tiny,
                       {{kSourceChunk, "{\"format\": \"tarvokdiy card\", \"version\": 1, \"texts\": 5}"}}),
         IDOK},
        {"portrait-lost.png", encodePngFile(tiny, {{kSourceChunk, source}, {kPortraitChunk, "short"}}), IDOK},
        {"not-a-picture.png", "plain text, not a PNG", IDOK},
        // A PNG without a card's source is offered as the portrait; declining keeps the card.
        {"just-a-picture.png", encodePngFile(tiny), IDNO},
    };
    const Controls before = controlsOf(w);
    const Pixels screen = testing_support::readWindow(w.cardCanvas.hwnd());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        ASSERT_TRUE(writeWholeFile(path, c.bytes));
        MessageAnswer answer("打开卡牌", c.answer);
        EXPECT_FALSE(openCardFile(w, wideFromGbk(path)));
        EXPECT_NE(answer.text().find(c.name), std::string::npos)
            << "the message names the file: " << answer.text();
        pump(100);
        EXPECT_TRUE(controlsOf(w) == before);
        EXPECT_EQ(testing_support::readWindow(w.cardCanvas.hwnd()).data, screen.data);
        EXPECT_TRUE(w.cardFile.empty());
    }
}

// A picture inside that does not decode: the card opens without a portrait and says so.
// A face this machine lacks: the card opens, and the system's font mapping draws it.
TEST(CardFileOpen, AnUndecodablePortraitOrAMissingFaceStillOpensTheCard) {
    ScratchFolder folder;
    ShownWindow shown;
    ASSERT_TRUE(shown.ok);
    MainWindow& w = *shown.window;
    Card card = defaultCard();
    card.texts[static_cast<size_t>(CardField::Name)] = sample_cards::ironsmith().name;
    card.fonts[static_cast<size_t>(FontRow::Name)].face = "无此字体";
    card.portrait.bytes = std::make_shared<const std::string>("\xFF\xD8\xFF\xE0 not a JPEG after all");
    card.portrait.path = "broken.jpg";
    CardPixels tiny;
    tiny.width = tiny.height = 2;
    tiny.argb.assign(4, 0);
    const std::string path = folder.file("odd.png");
    ASSERT_TRUE(writeWholeFile(path, writeCardFile(card, tiny, programCodec())));
    MessageAnswer answer("打开卡牌", IDOK);
    EXPECT_TRUE(openCardFile(w, wideFromGbk(path)));
    EXPECT_NE(answer.text().find("odd.png"), std::string::npos) << answer.text();
    pump(200);
    EXPECT_EQ(w.nameEdit.text(), sample_cards::ironsmith().name);
    EXPECT_EQ(w.nameFontButton.caption(), "无此字体[26]");
    EXPECT_TRUE(w.document.card().portrait.empty());
    EXPECT_FALSE(w.portraitBox.hasBitmap());
    EXPECT_EQ(w.picturePathEdit.text(), "");
}

} // namespace
