// The recovery file: the card as it changes, written off the window's thread; the last
// run's file set apart at start; a failed write leaves the last one.
#include "app/recovery_win.h"
#include "card/file/card_file.h"
#include "tests/support/sample_cards_win.h"
#include "tests/wine/save_test_support_win.h"
#include "winapi/code_page_win.h"
#include "winapi/file_io_win.h"

#include <gtest/gtest.h>

namespace {

using save_support::ScratchFolder;

Card namedCard(const std::string& name) {
    Card c = defaultCard();
    c.texts[static_cast<size_t>(CardField::Name)] = name;
    c.texts[static_cast<size_t>(CardField::Skill1Note)] = sample_cards::lamplighter().skill1Note;
    c.portrait.bytes = std::make_shared<const std::string>("picture bytes");
    c.portrait.path = "D:\\photos\\lamp.jpg";
    return c;
}

std::string nameIn(const std::wstring& file) {
    const OpenedCard opened = readCardFile(readWholeFile(file), programCodec());
    return opened.error == OpenedCard::Error::None ? opened.source.card.text(CardField::Name) : "(none)";
}

TEST(Recovery, TheCardIsWrittenAsItChangesAndTheLastRunsIsSetApart) {
    ScratchFolder folder;
    const std::wstring dir = wideFromGbk(folder.path());
    ASSERT_TRUE(writeWholeFile(RecoveryWriter::currentFile(dir), "the last run's card"));
    {
        RecoveryWriter writer(dir);
        writer.offer(namedCard("甲"), 1);
        writer.offer(namedCard("乙"), 2);
        writer.finish(namedCard("乙"), 2);
        EXPECT_EQ(nameIn(RecoveryWriter::currentFile(dir)), "乙");
        EXPECT_EQ(readWholeFile(RecoveryWriter::lastRunsFile(dir)), "the last run's card");
        // An older revision offered late is not written over a newer one.
        writer.offer(namedCard("甲"), 1);
        writer.finish(namedCard("甲"), 1);
        EXPECT_EQ(nameIn(RecoveryWriter::currentFile(dir)), "乙");
        // The recovery file keeps the picture's name, not its folder, and its bytes.
        const OpenedCard opened =
            readCardFile(readWholeFile(RecoveryWriter::currentFile(dir)), programCodec());
        ASSERT_EQ(opened.error, OpenedCard::Error::None);
        EXPECT_EQ(opened.source.card.portrait.path, "lamp.jpg");
        EXPECT_EQ(*opened.source.card.portrait.bytes, "picture bytes");
    }
}

TEST(Recovery, AReadOnlyRecoveryFileStaysAsItWasAndNothingWaits) {
    ScratchFolder folder;
    const std::wstring dir = wideFromGbk(folder.path());
    RecoveryWriter writer(dir);
    writer.finish(namedCard("甲"), 1);
    const std::wstring file = RecoveryWriter::currentFile(dir);
    const std::string first = readWholeFile(file);
    ASSERT_FALSE(first.empty());
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
    writer.finish(namedCard("乙"), 2);
    EXPECT_EQ(readWholeFile(file), first);
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

} // namespace
