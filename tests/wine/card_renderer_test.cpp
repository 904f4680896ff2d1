// The off-screen card renderer against the card on the screen: the same pixels at the
// screen's size, the same lines and the frame's own pixels at print size, and the detail
// of a large portrait kept.
#include "app/shell_win.h"
#include "app/handlers/card_menu_win.h"
#include "card/model/card_layout.h"
#include "card/render/card_renderer_win.h"
#include "card/render/label_text_win.h"
#include "card/render/frame_images_win.h"
#include "app/handlers/handlers_win.h"
#include "controls/trans_label_win.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/sample_cards_win.h"
#include "tests/wine/shown_card_test_win.h"
#include "tests/wine/window_fixture_win.h"
#include "winapi/gdiplus_win.h"
#include "truecolour/image_decoding_win.h"
#include "truecolour/true_colour_panel_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A 305 × 400 portrait with colour everywhere, so that every pixel of its box shows it.
std::string gradientPortrait() {
    return picture_files::jpegFileOf(305, 400, [](int x, int y) {
        return static_cast<picture_files::Rgb>((x * 255 / 305) << 16 | (y * 255 / 400) << 8 |
                                               ((x + y) & 0xFF));
    });
}

class CardRendererTest : public testing_support::ShownCardTest {
protected:
    void fillCard() {
        MainWindow& w = *shown;
        // A Chinese note that wraps and a Latin one that wraps at spaces.
        sample_cards::typeInto(w, sample_cards::ironsmith());
        for (int i = 0; i < 7; ++i) {
            onOffsetSpin(w, OffsetPair::Title, 1);
        }
        for (int i = 0; i < 4; ++i) {
            onOffsetSpin(w, OffsetPair::Name, 1);
        }
        usePortrait(w, gradientPortrait());
        testing_support::pump(300);
    }
    void selectFrame(int camp, int health) {
        shown->campCombo.setSelectionIndex(camp);
        shown->healthCombo.setSelectionIndex(health);
        applyFrame(*shown);
        testing_support::pump(300);
    }
};

int differingPixels(const testing_support::Pixels& screen, const CardPixels& card) {
    int differ = 0;
    for (int y = 0; y < card.height; ++y) {
        for (int x = 0; x < card.width; ++x) {
            differ += screen.at(x, y) != (card.at(x, y) & 0xFFFFFF);
        }
    }
    return differ;
}

TEST_F(CardRendererTest, AtTheScreensSizeTheRenderIsTheScreenForEveryFrame) {
    fillCard();
    HDC screenDc = GetDC(nullptr);
    EXPECT_GT(wrappedLines(screenDc, {0, 0, 244, 61}, shown->skill1NoteLabel.look()).size(), 1u);
    ReleaseDC(nullptr, screenDc);
    for (int camp = 0; camp < 3; ++camp) {
        for (int health = 0; health < 2; ++health) {
            selectFrame(camp, health);
            const Card& model = shown->document.card();
            EXPECT_EQ(model.offset(OffsetPair::Title).text, "7");
            EXPECT_EQ(model.offset(OffsetPair::Name).text, "4");
            const CardPixels card = testing_support::renderAsScreen(*shown);
            const testing_support::Pixels screen = testing_support::readWindow(shown->cardCanvas.hwnd());
            ASSERT_EQ(screen.width, card.width);
            ASSERT_EQ(screen.height, card.height);
            EXPECT_EQ(differingPixels(screen, card), 0) << "camp " << camp << " health " << health;
        }
    }
}

// The pixels that ink changes: the card rendered with and without its texts.
std::vector<bool> inkOf(const CardPixels& with, const CardPixels& without) {
    std::vector<bool> ink(with.argb.size());
    for (size_t i = 0; i < ink.size(); ++i) {
        ink[i] = with.argb[i] != without.argb[i];
    }
    return ink;
}

// The words of each line band inside a label's rectangle: runs of inked columns parted
// by at least minGap empty ones.
std::vector<int> wordsPerLine(const std::vector<bool>& ink, int cardWidth, const CardRect& r, int lineHeight,
                              size_t lines, int minGap) {
    std::vector<int> words;
    for (size_t line = 0; line < lines; ++line) {
        int count = 0, gap = minGap;
        for (int x = r.x; x < r.right() + 8; ++x) {
            bool inked = false;
            for (int y = r.y + static_cast<int>(line) * lineHeight;
                 y < r.y + static_cast<int>(line + 1) * lineHeight; ++y) {
                inked = inked ||
                        ink[static_cast<size_t>(y) * static_cast<size_t>(cardWidth) + static_cast<size_t>(x)];
            }
            if (inked) {
                count += gap >= minGap;
                gap = 0;
            } else {
                ++gap;
            }
        }
        words.push_back(count);
    }
    return words;
}

int fontLineHeight(const std::string& record, int height) {
    LOGFONTA lf{};
    memcpy(&lf, record.data(), sizeof lf);
    lf.lfHeight = height;
    HFONT font = CreateFontIndirectA(&lf);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return tm.tmHeight;
}

// Glyphs grow by the card's vertical factor and the labels by its horizontal one, so a
// wrap made afresh at print size would take more words into a line than the screen does.
TEST_F(CardRendererTest, AtPrintSizeEachWrappedLineHoldsTheScreensWords) {
    MainWindow& w = *shown;
    // Words parted by three spaces, so that the gaps between them show plainly at both sizes.
    const char* texts[] = {
        "Trade   one   ingot   for   a   blade   of   your   choice   and   light   two   lamps",
        "gain   one   gain   one   gain   one   gain   one   gain   one   gain   one",
        "Light   a   lamp,   then   dim   it;   if   red,   mend   one   at   once"};
    for (const char* text : texts) {
        w.skill2NoteEdit.setText(text);
        testing_support::pump(100);
        const Card& model = w.document.card();
        Card bare = model;
        bare.texts[static_cast<size_t>(CardField::Skill2Note)].clear();
        const CardText note = cardTexts(model)[5];
        HDC screenDc = GetDC(nullptr);
        const std::vector<std::string> lines =
            wrappedLines(screenDc, {0, 0, note.rect.width, note.rect.height}, note);
        ReleaseDC(nullptr, screenDc);
        ASSERT_GE(lines.size(), 2u) << text;

        const int screenLine = fontLineHeight(note.font, -14);
        const std::vector<int> onScreen =
            wordsPerLine(inkOf(renderCard(model, kScreenCard), renderCard(bare, kScreenCard)),
                         kScreenCard.width, note.rect, screenLine, lines.size(), 8);
        const int printLine = fontLineHeight(note.font, scaleVertical(-14, kPrintCard));
        const std::vector<int> inPrint =
            wordsPerLine(inkOf(renderCard(model, kPrintCard), renderCard(bare, kPrintCard)), kPrintCard.width,
                         scaleCardRect(note.rect, kPrintCard), printLine, lines.size(), 16);
        EXPECT_EQ(onScreen, inPrint) << text;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_GE(onScreen[i], 1) << text << " line " << i << ": " << lines[i];
        }
    }
}

// Straight ARGB of the frame image as GDI+ reads it pixel by pixel.
Gdiplus::ARGB framePngPixel(GpImage* image, int x, int y) {
    Gdiplus::ARGB c = 0;
    gp::GdipBitmapGetPixel(static_cast<GpBitmap*>(image), x, y, &c);
    return c;
}

bool inside(const CardRect& r, int x, int y) {
    return x >= r.x && x < r.right() && y >= r.y && y < r.bottom();
}

TEST_F(CardRendererTest, AtPrintSizeTheFrameKeepsItsOwnPixelsWhereNothingLies) {
    fillCard();
    for (int camp = 0; camp < 3; ++camp) {
        const int health = camp % 2;
        selectFrame(camp, health);
        const Card& model = shown->document.card();
        const CardPixels card = renderCard(model, kPrintCard);
        GpImage* png = decodeImage(*frameImage(camp, health));
        ASSERT_NE(png, nullptr);
        std::vector<CardRect> covered{scaleCardRect(kPortraitBox, kPrintCard)};
        for (const CardText& t : cardTexts(model)) {
            covered.push_back(scaleCardRect(t.rect, kPrintCard));
        }
        int compared = 0, differ = 0;
        for (int y = 0; y < card.height; y += 3) {
            for (int x = 0; x < card.width; x += 3) {
                if (std::any_of(covered.begin(), covered.end(),
                                [&](const CardRect& r) { return inside(r, x, y); })) {
                    continue;
                }
                const Gdiplus::ARGB own = framePngPixel(png, x, y);
                const uint32_t a = own >> 24, p = card.at(x, y);
                ++compared;
                if ((p >> 24) != a) {
                    ++differ;
                    continue;
                }
                for (int shift : {0, 8, 16}) {
                    const int premultiplied = static_cast<int>((((own >> shift) & 0xFF) * a + 127) / 255);
                    differ += std::abs(premultiplied - static_cast<int>((p >> shift) & 0xFF)) > 1;
                }
            }
        }
        disposeImage(png);
        EXPECT_GT(compared, 10000);
        EXPECT_EQ(differ, 0) << "camp " << camp;
    }
}

double luminance(uint32_t p) {
    return 0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF);
}

// How well the middle of the portrait box follows the photo's stripes (white where
// (x / 5) is odd in the photo's own pixels): the mean of the luminance's deviation signed
// by the stripe each pixel's centre falls in. Stripes that came out at another frequency or
// phase, or not at all, give about 0.
double stripeCorrelation(const CardPixels& card, const CardRect& box, int photoWidth) {
    const int left = box.x + box.width * 3 / 10, right = box.x + box.width * 7 / 10;
    const int top = box.y + box.height * 4 / 10, bottom = box.y + box.height * 6 / 10;
    double sum = 0;
    int n = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x, ++n) {
            sum += luminance(card.at(x, y));
        }
    }
    const double mean = sum / n;
    double signedSum = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const double photoX = (x - box.x + 0.5) * photoWidth / box.width - 0.5;
            const bool white = static_cast<int>(std::floor(photoX / 5)) % 2 != 0;
            signedSum += (luminance(card.at(x, y)) - mean) * (white ? 1 : -1);
        }
    }
    return signedSum / n;
}

// Stripes five pixels wide in a 1600 × 2100 photo: finer than the screen's 305-pixel box
// can show at all, coarse enough for the print sizes.
TEST_F(CardRendererTest, ThePrintExportKeepsDetailThatTheScreensCopyLoses) {
    const std::string photo = picture_files::jpegFileOf(1600, 2100, [](int x, int y) -> picture_files::Rgb {
        const bool fine = x >= 300 && x < 1300 && y >= 600 && y < 1500;
        if (fine) {
            return (x / 5) % 2 ? 0xFFFFFF : 0x000000;
        }
        return 0x808080;
    });
    usePortrait(*shown, photo);
    testing_support::pump(300);
    const Card& model = shown->document.card();
    for (CardSize size : {kPrintCard, kPrint2xCard}) {
        const CardRect box = scaleCardRect(kPortraitBox, size);
        const double kept = stripeCorrelation(renderCard(model, size), box, 1600);
        // The screen's copy enlarged to this size: what an export from it would hold.
        Card fromScreen = model;
        fromScreen.portrait.bytes = std::make_shared<const std::string>(picture_files::bmp24([&] {
            picture_files::Image img(kPortraitBox.width, kPortraitBox.height);
            const testing_support::Pixels screen = testing_support::readWindow(shown->portraitBox.hwnd());
            for (int y = 0; y < img.height; ++y) {
                for (int x = 0; x < img.width; ++x) {
                    img.at(x, y) = screen.at(x, y);
                }
            }
            return img;
        }()));
        const double lost = stripeCorrelation(renderCard(fromScreen, size), box, 1600);
        EXPECT_GT(kept, 40.0) << size.width;
        EXPECT_GT(kept, 2 * lost) << size.width;
    }
}

TEST_F(CardRendererTest, WithoutAPortraitTheWindowIsTransparentAndTheBorderOpaque) {
    const Card model = shown->document.card();
    for (CardSize size : {kScreenCard, kPrintCard, kPrint2xCard}) {
        const CardPixels card = renderCard(model, size);
        ASSERT_EQ(card.width, size.width);
        const int cx = size.width / 2, cy = scaleVertical(200, size);
        EXPECT_EQ(card.at(cx, cy) >> 24, 0u);
        EXPECT_EQ(card.at(scaleHorizontal(5, size), cy) >> 24, 255u);
        EXPECT_EQ(card.at(cx, scaleVertical(470, size)) >> 24, 255u);
    }
    usePortrait(*shown, gradientPortrait());
    const Card& withPortrait = shown->document.card();
    for (CardSize size : {kScreenCard, kPrintCard, kPrint2xCard}) {
        const CardPixels card = renderCard(withPortrait, size);
        EXPECT_EQ(card.at(size.width / 2, scaleVertical(200, size)) >> 24, 255u);
    }
}

// A portrait whose bytes decode to nothing leaves the box to the frame, as on screen.
TEST_F(CardRendererTest, ADamagedPortraitRendersAsNoPortrait) {
    usePortrait(*shown, std::string("\xFF\xD8\xFF\xE0garbage", 11));
    const Card& model = shown->document.card();
    for (CardSize size : {kScreenCard, kPrintCard}) {
        const CardPixels card = renderCard(model, size);
        EXPECT_EQ(card.at(size.width / 2, scaleVertical(200, size)) >> 24, 0u);
    }
}

} // namespace

namespace {

// The scaled frame kept between renders must follow the camp and health.
TEST_F(CardRendererTest, TwiceThePrintSizeShowsTheFrameOfTheCurrentPair) {
    Card model = shown->document.card();
    const CardPixels lord = renderCard(model, kPrint2xCard);
    model.camp = 1;
    const CardPixels minister = renderCard(model, kPrint2xCard);
    model.camp = 0;
    const CardPixels lordAgain = renderCard(model, kPrint2xCard);
    EXPECT_NE(lord.argb, minister.argb);
    EXPECT_EQ(lord.argb, lordAgain.argb);
}

} // namespace
