// The list of recent card files: most recent first, five at most, one entry per file.
#include "base/recent_list.h"

#include <gtest/gtest.h>

namespace {

using Items = std::vector<std::string>;

TEST(RecentList, NewestFirstOncePerFileAndNoMoreThanItHolds) {
    RecentList list(3);
    // The list holds three, so the fourth add pushes the oldest, a.png, out.
    for (const char* p : {"C:\\a.png", "C:\\b.png", "C:\\c.png", "C:\\d.png"}) {
        list.add(p);
    }
    EXPECT_EQ(list.items(), (Items{"C:\\d.png", "C:\\c.png", "C:\\b.png"}));
    // Paths match without regard to case or slash direction; the new spelling replaces the old
    // entry and moves to the front.
    list.add("c:/C.PNG"); // the same file, written otherwise
    EXPECT_EQ(list.items(), (Items{"c:/C.PNG", "C:\\d.png", "C:\\b.png"}));
    list.remove("C:\\D.png");
    EXPECT_EQ(list.items(), (Items{"c:/C.PNG", "C:\\b.png"}));
}

TEST(RecentList, ReadsBackWhatItWroteAndSkipsWhatItCannotUse) {
    RecentList list(5);
    list.add("D:\\卡牌\\一.png");
    list.add("D:\\two.png");
    RecentList back(5);
    back.readText(list.text());
    EXPECT_EQ(back.items(), list.items());

    // Blank lines, a later duplicate, a 5000-character line and a line holding a NUL are skipped,
    // and the list stops at five entries, so 4 and 5 are left out.
    back.readText("\r\nC:\\x.png\r\n\nC:\\X.png\n" + std::string(5000, 'y') + "\nC:\\z.png\n" +
                  std::string("a\0b", 3) + "\n1\n2\n3\n4\n5\n");
    EXPECT_EQ(back.items(), (Items{"C:\\x.png", "C:\\z.png", "1", "2", "3"}));
    back.readText("");
    EXPECT_TRUE(back.items().empty());
}

} // namespace
