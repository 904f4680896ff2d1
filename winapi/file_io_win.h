// Reading and writing whole files: pictures, card files, exports.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Pictures larger than this are refused: no portrait needs it, and the whole file is held in memory.
constexpr uint64_t kMaxReadFileSize = 256ull * 1024 * 1024;

// The whole content of the file at path (ANSI), read while others may read but not write it.
// Empty for an empty path, a file that cannot be opened or read, an empty or oversized file.
std::string readWholeFile(const std::string& path);
// The same for a wide path, which may name any file.
std::string readWholeFile(const std::wstring& path);

// Writes bytes as the whole content of the file at path (ANSI). The bytes go to a temporary
// file in the same folder first, which replaces the target only once everything is written
// and flushed, so an existing file survives any failure. A read-only target or one that is
// open elsewhere is refused. True when the file now holds exactly bytes.
bool writeWholeFile(const std::string& path, const std::string& bytes);
bool writeWholeFile(const std::wstring& path, const std::string& bytes);

// A file written whole or not at all: the bytes go to a temporary file beside the target,
// which replaces it only when commit() finds everything written and flushed; without a
// commit, or when it fails, the target stays as it was and the temporary file goes. A
// read-only target or one open elsewhere is refused at once (every write then fails).
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::wstring& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool write(const char* data, size_t size);
    bool commit();
    // Whether a write failed for want of room on the disk.
    bool diskFull() const { return diskFull_; }

private:
    std::wstring target_, temp_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    DWORD attributes_ = INVALID_FILE_ATTRIBUTES;
    bool failed_ = false, diskFull_ = false;
};

// A path as the file functions take it: "\\?\" before a long one, so that it still opens.
std::wstring usablePath(std::wstring path);
