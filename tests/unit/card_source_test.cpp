// A card's source: the whole card written as JSON and read back, and every kind of bad
// source refused with the field at fault.
#include "base/gbk_paths.h"
#include "card/file/card_source.h"
#include "card/model/card_layout.h"
#include "tests/support/iconv_codec.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace {

// One codec serves every test here and goes to both the writer and the reader. The card's texts
// hold GBK bytes (\xAA\xA1 below), while the source is UTF-8.
const IconvCodec codec;

// Every part of the card away from its default: texts with a line break, characters of
// GBK outside GB2312 and one of the user-defined area, odd font fields, both offsets, the
// last frame, a zoomed portrait.
Card unusualCard() {
    // The card starts from defaultCard, so any field left alone keeps a valid value, and then
    // every part the source carries is changed.
    Card c = defaultCard();
    c.texts[static_cast<size_t>(CardField::Title)] = "燚原·犇骑";
    c.texts[static_cast<size_t>(CardField::Name)] = "堃喆";
    c.texts[static_cast<size_t>(CardField::Skill1Name)] = "踏燹";
    c.texts[static_cast<size_t>(CardField::Skill1Note)] = "每轮限一次，\r\n令一名同伴重置其潮印。";
    c.texts[static_cast<size_t>(CardField::Skill2Name)] = "赟骉";
    c.texts[static_cast<size_t>(CardField::Skill2Note)] = "留下\xAA\xA1焰痕 & \"quoted\"";
    CardFont& f = c.fonts[static_cast<size_t>(FontRow::Skill)];
    f.face = "黑体";
    f.height = -21;
    f.width = 7;
    f.escapement = f.orientation = 450;
    f.weight = 700;
    f.italic = f.underline = f.strikeOut = 1;
    f.outPrecision = 3;
    f.clipPrecision = 4;
    f.quality = 5;
    f.pitchAndFamily = 0x31;
    c.offsets[0] = {"7", 92};
    c.offsets[1] = {"abc", 45};
    c.camp = 2;
    c.health = 1;
    // The portrait has 1234 bytes and a path with a folder; only its byte count and file name are
    // expected back.
    c.portrait.bytes = std::make_shared<const std::string>(std::string(1234, 'p'));
    c.portrait.path = "D:\\我的图片\\乗船.jpg";
    c.portrait.view = {false, 0.5517, -12.25, -30.5};
    return c;
}

TEST(CardSource, TheWholeCardComesBack) {
    const Card card = unusualCard();
    const std::string source = writeCardSource(card, codec);
    ASSERT_FALSE(source.empty());
    const CardSource back = readCardSource(source, codec);
    // The field is streamed on failure, so a refusal shows which value the reader rejected.
    ASSERT_EQ(back.error, CardSource::Error::None) << back.field;
    EXPECT_EQ(back.card.texts, card.texts);
    EXPECT_EQ(back.card.fonts, card.fonts);
    EXPECT_EQ(back.card.offsets, card.offsets);
    EXPECT_EQ(back.card.camp, 2);
    EXPECT_EQ(back.card.health, 1);
    EXPECT_TRUE(back.hasPortrait);
    // The reader reports whether there is a portrait and its byte count, although it returns no
    // bytes.
    EXPECT_EQ(back.portraitBytes, 1234u);
    EXPECT_EQ(back.card.portrait.path, "乗船.jpg") << "the file's name, never its folder";
    // The folder must be absent from the written text itself, not merely dropped on reading.
    EXPECT_EQ(source.find("我的图片"), std::string::npos);
    const PictureView& v = back.card.portrait.view;
    EXPECT_FALSE(v.stretched);
    EXPECT_DOUBLE_EQ(v.scale, 0.5517);
    EXPECT_DOUBLE_EQ(v.left, -12.25);
    EXPECT_DOUBLE_EQ(v.top, -30.5);
    EXPECT_FALSE(back.card.portrait.bytes) << "the bytes travel beside the source";

    // The source is UTF-8: the user-defined character is U+E000.
    EXPECT_NE(source.find("\xEE\x80\x80"), std::string::npos);

    // A default card without a portrait also round-trips, and its fonts come back equal to
    // defaultCard's.
    const CardSource bare = readCardSource(writeCardSource(defaultCard(), codec), codec);
    ASSERT_EQ(bare.error, CardSource::Error::None);
    EXPECT_FALSE(bare.hasPortrait);
    EXPECT_EQ(bare.card.fonts, defaultCard().fonts);
}

// The name is what follows the last backslash, slash or drive colon, and a path ending in a
// separator gives an empty name. Splitting goes by character, so a GBK trail byte equal to '\'
// never splits a name.
TEST(CardSource, FileNamesLoseTheirFolderButKeepTheirCharacters) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\photos\\a.jpg", "a.jpg"},   {"a.jpg", "a.jpg"},       {"D:b.png", "b.png"},
        {"/home/x/c.gif", "c.gif"},       {"乗船.jpg", "乗船.jpg"}, // 乗 ends in the byte of '\'
        {"C:\\表\\乗\\乗.bmp", "乗.bmp"}, {"C:\\dir\\", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
    }
    // folderOf returns what precedes the last separator, without it. It keeps a drive's colon and
    // gives an empty string for a bare name.
    EXPECT_EQ(folderOf("C:\\表\\乗\\乗.bmp"), "C:\\表\\乗");
    EXPECT_EQ(folderOf("乗船.jpg"), "");
    EXPECT_EQ(folderOf("D:b.png"), "D:");
}

// A source with one thing wrong, made from a sound one.
std::string soundWith(const std::function<void(nlohmann::json&)>& change) {
    // Each case starts from a source that reads cleanly, so the fault it expects can come only
    // from its one change.
    nlohmann::json j = nlohmann::json::parse(writeCardSource(unusualCard(), codec));
    change(j);
    return j.dump();
}

TEST(CardSource, BadSourcesAreRefusedWithTheirFault) {
    using E = CardSource::Error;
    using nlohmann::json;
    // The field is a dotted path to the rejected value, and it is empty when the fault lies with
    // the whole document. The bracket case needs depth judged without 100000 levels of recursion,
    // while brackets inside a string stay text. A source of only spaces past kMaxSourceBytes
    // reports TooLarge rather than NotJson, so size is judged before parsing. A value of the wrong
    // JSON type, or one out of its range, is BadField.
    const struct {
        const char* what;
        std::string source;
        E error;
        const char* field;
    } cases[] = {
        {"empty", "", E::NotJson, ""},
        {"not JSON", "{\"format\": \"tarvokdiy card\",", E::NotJson, ""},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), E::TooDeep, ""},
        {"deep inside a string is no nesting",
         soundWith([](json& j) { j["texts"]["title"] = "[[[[[[[[[[[["; }), E::None, ""},
        {"too large", std::string(kMaxSourceBytes + 1, ' '), E::TooLarge, ""},
        {"an array", "[1,2,3]", E::NotACard, ""},
        {"another format", soundWith([](json& j) { j["format"] = "something else"; }), E::NotACard, ""},
        {"a newer version", soundWith([](json& j) { j["version"] = 2; }), E::NewerVersion, ""},
        {"version as text", soundWith([](json& j) { j["version"] = "1"; }), E::BadField, "version"},
        {"a text as a number", soundWith([](json& j) { j["texts"]["name"] = 12; }), E::BadField,
         "texts.name"},
        {"a text far too long", soundWith([](json& j) { j["texts"]["skill1Note"] = std::string(9000, 'x'); }),
         E::BadField, "texts.skill1Note"},
        {"a text with no GBK form", soundWith([](json& j) { j["texts"]["title"] = "\xF0\x9F\x98\x80"; }),
         E::BadField, "texts.title"},
        {"a missing text", soundWith([](json& j) { j["texts"].erase("skill2Name"); }), E::BadField,
         "texts.skill2Name"},
        {"a huge number", soundWith([](json& j) { j["fonts"]["title"]["height"] = 1e30; }), E::BadField,
         "fonts.title.height"},
        {"a number past 64 bits",
         soundWith([](json& j) { j["fonts"]["name"]["width"] = 18446744073709551615u; }), E::BadField,
         "fonts.name.width"},
        {"a byte field past 255", soundWith([](json& j) { j["fonts"]["note"]["charSet"] = 256; }),
         E::BadField, "fonts.note.charSet"},
        {"a face of 40 bytes", soundWith([](json& j) { j["fonts"]["skill"]["face"] = std::string(40, 'f'); }),
         E::BadField, "fonts.skill.face"},
        {"a flag as a number", soundWith([](json& j) { j["fonts"]["skill"]["italic"] = 1; }), E::BadField,
         "fonts.skill.italic"},
        {"a camp past the three", soundWith([](json& j) { j["camp"] = 3; }), E::BadField, "camp"},
        {"a health below zero", soundWith([](json& j) { j["health"] = -1; }), E::BadField, "health"},
        {"an offset far off the card", soundWith([](json& j) { j["offsets"]["title"]["left"] = 99999; }),
         E::BadField, "offsets.title.left"},
        {"fonts as a list", soundWith([](json& j) { j["fonts"] = json::array(); }), E::BadField, "fonts"},
        {"a portrait of no bytes", soundWith([](json& j) { j["portrait"]["bytes"] = 0; }), E::BadField,
         "portrait.bytes"},
        {"a portrait as text", soundWith([](json& j) { j["portrait"] = "photo.jpg"; }), E::BadField,
         "portrait"},
        {"a scale of infinity", soundWith([](json& j) { j["portrait"]["view"]["scale"] = 1e300; }),
         E::BadField, "portrait.view.scale"},
    };
    // Both the error and the field must match, so the right error at the wrong field still fails.
    for (const auto& c : cases) {
        const CardSource got = readCardSource(c.source, codec);
        EXPECT_EQ(got.error, c.error) << c.what;
        EXPECT_EQ(got.field, c.field) << c.what;
    }
}

} // namespace
