// readWholeFile: the whole content, or nothing at all.
#include "winapi/file_io_win.h"
#include "tests/wine/save_test_support_win.h"

using namespace save_support;

TEST(PortraitReadFile, WholeContentOrEmpty) {
    ScratchFolder folder;
    // Over 3 MiB plus 7 bytes, with a pattern that shifts every 2048 bytes, so a chunk dropped,
    // repeated or reordered shows as a mismatch.
    std::string big(3 * 1024 * 1024 + 7, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>(i * 131 + (i >> 11));
    }
    ASSERT_TRUE(putFile(folder.file("big.bin"), big));
    ASSERT_TRUE(putFile(folder.file("empty.bin"), ""));
    // Five bytes with a NUL at byte 3, which a read treating the content as a C string would cut
    // short.
    ASSERT_TRUE(putFile(folder.file("small.jpg"), std::string("\xFF\xD8\xFF\0\x01", 5)));
    CreateDirectoryA(folder.file("sub").c_str(), nullptr);

    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {folder.file("big.bin"), big},
        {folder.file("small.jpg"), std::string("\xFF\xD8\xFF\0\x01", 5)},
        {folder.file("empty.bin"), ""},
        {folder.file("missing.jpg"), ""},
        {folder.file("sub"), ""},
        {folder.file("nofolder\\x.jpg"), ""},
        {"", ""},
        // A NUL inside must not open the file named by what comes before it.
        {folder.file("small.jpg") + std::string("\0.png", 5), ""},
    };
    // A missing file, a folder, a path through a missing folder and an empty path all give the
    // empty string, the same as an empty file.
    for (const Case& c : cases) {
        EXPECT_EQ(readWholeFile(c.path), c.expected) << c.path;
    }
}

// A GBK name whose second byte is 0x5C, the byte of '\'.
TEST(PortraitReadFile, NameWithBackslashTrailByte) {
    ScratchFolder folder;
    const std::string sub = folder.file("\xC9\x5C");
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    // The byte appears in both a folder component and the file name.
    const std::string path = sub + "\\\xC9\x5C.jpg";
    ASSERT_TRUE(putFile(path, "portrait"));
    EXPECT_EQ(readWholeFile(path), "portrait");
}

TEST(PortraitReadFile, FileOpenForWritingElsewhereGivesEmpty) {
    ScratchFolder folder;
    const std::string path = folder.file("busy.jpg");
    ASSERT_TRUE(putFile(path, "busy"));
    HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    // The writer allows others to read and write, yet the read still gives nothing while it is
    // open.
    EXPECT_EQ(readWholeFile(path), "");
    CloseHandle(writer);
    EXPECT_EQ(readWholeFile(path), "busy");
    // Others may still read while we do.
    HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // A handle open only for reading does not block the read.
    EXPECT_EQ(readWholeFile(path), "busy");
    CloseHandle(reader);
}

TEST(PortraitReadFile, OversizedFileIsRefused) {
    ScratchFolder folder;
    const std::string path = folder.file("huge.jpg");
    HANDLE h =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    // One byte past kMaxReadFileSize, the smallest size that must be refused.
    end.QuadPart = static_cast<LONGLONG>(kMaxReadFileSize) + 1; // sparse on the host: no real disk use
    ASSERT_TRUE(SetFilePointerEx(h, end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(h));
    CloseHandle(h);
    EXPECT_EQ(readWholeFile(path), "");
}
