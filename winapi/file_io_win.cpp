// Reading the portrait file and writing the card file.
#include <windows.h>

#include "winapi/file_io_win.h"

#include <algorithm>

namespace {

// Owns a Win32 file handle, with INVALID_HANDLE_VALUE meaning none. close() may be called early to
// learn CloseHandle's result, and the destructor then does nothing.
class FileHandle {
public:
    explicit FileHandle(HANDLE h) : handle_(h) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { close(); }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    bool close() {
        if (!valid()) {
            return true;
        }
        BOOL ok = CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return ok != FALSE;
    }

private:
    HANDLE handle_;
};

// ANSI path to a wide one. Paths are split only in this form: in GBK the second byte of
// a character can be '\\'.
std::wstring widePath(const std::string& path) {
    // A NUL inside would silently name another file.
    if (path.empty() || path.size() > 32000 || path.find('\0') != std::string::npos) {
        return {};
    }
    // CP_ACP with MB_ERR_INVALID_CHARS: a path holding bytes that are invalid in the ANSI code
    // page gives empty, so no mangled name is opened.
    int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                                nullptr, 0);
    if (n <= 0) {
        return {};
    }
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), wide.data(),
                        n);
    return wide;
}

// A new, empty file beside target (same folder, so the final rename stays on one volume).
std::wstring createTempBeside(const std::wstring& target, HANDLE& handle) {
    // The counter keeps successive names within one process apart, and the process id keeps
    // processes apart.
    static unsigned counter = 0;
    // Both separators are accepted. With no separator the prefix is empty, so the temporary file
    // goes to the current folder.
    size_t slash = target.find_last_of(L"\\/");
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < 32; ++attempt) {
        wchar_t name[64];
        wsprintfW(name, L"~tvk%lx-%x.tmp", GetCurrentProcessId(), ++counter);
        std::wstring temp = folder + name;
        // CREATE_NEW fails when the name already exists, so no existing file is overwritten. Share
        // mode 0 keeps others out while it is written.
        handle =
            CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            return temp;
        }
        // Only a name clash is retried, at most 32 times; any other error stops at once.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    handle = INVALID_HANDLE_VALUE;
    return {};
}

} // namespace

std::wstring usablePath(std::wstring wide) {
    if (wide.empty() || wide.size() > 32000 || wide.find(L'\0') != std::wstring::npos) {
        return {};
    }
    // Short paths and already prefixed ones pass unchanged. A 250-character path is not short (250
    // >= 240), so it is made absolute and prefixed.
    if (wide.size() < MAX_PATH - 20 || wide.rfind(L"\\\\?\\", 0) == 0) {
        return wide;
    }
    // The "\\?\" form turns off path normalisation, so the path must be absolute first. Called
    // with size 0, GetFullPathNameW gives the length including the NUL; the second call gives it
    // without the NUL, hence the resize.
    DWORD full = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    // A path that cannot be resolved goes on unprefixed.
    if (full == 0) {
        return wide;
    }
    std::wstring absolute(full, L'\0');
    full = GetFullPathNameW(wide.c_str(), full, absolute.data(), nullptr);
    absolute.resize(full);
    // A UNC path such as \\server\share\x becomes \\?\UNC\server\share\x, with its two leading
    // backslashes dropped.
    if (absolute.rfind(L"\\\\", 0) == 0) {
        return L"\\\\?\\UNC\\" + absolute.substr(2);
    }
    return L"\\\\?\\" + absolute;
}

std::string readWholeFile(const std::string& path) {
    // An ANSI path that cannot be converted becomes empty, which the wide overload then answers
    // with an empty result.
    return readWholeFile(widePath(path));
}

bool writeWholeFile(const std::string& path, const std::string& bytes) {
    return writeWholeFile(widePath(path), bytes);
}

std::string readWholeFile(const std::wstring& path) {
    const std::wstring wide = usablePath(path);
    if (wide.empty()) {
        return {};
    }
    FileHandle file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
        return {};
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
        static_cast<uint64_t>(size.QuadPart) > kMaxReadFileSize) {
        return {};
    }
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        // ReadFile takes a DWORD count; chunks of at most 16 MiB (1 << 24) keep each call within
        // range.
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
        DWORD got = 0;
        if (!ReadFile(file.get(), &bytes[done], chunk, &got, nullptr)) {
            return {};
        }
        if (got == 0) {
            break; // shorter than it was a moment ago
        }
        done += got;
    }
    // Keeps only the bytes actually read, in case the file shrank.
    bytes.resize(done);
    return bytes;
}

AtomicFileWriter::AtomicFileWriter(const std::wstring& path) : target_(usablePath(path)) {
    if (target_.empty()) {
        return;
    }
    attributes_ = GetFileAttributesW(target_.c_str());
    // INVALID_FILE_ATTRIBUTES here means there is no target to check, so no probe is made and the
    // file will be created fresh.
    if (attributes_ != INVALID_FILE_ATTRIBUTES) {
        // Checked here, not left to the rename: Wine run as root would replace a read-only file.
        if (attributes_ & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
            return;
        }
        // Open elsewhere or not ours to write: refused, as truncating it would be.
        FileHandle probe(CreateFileW(target_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!probe.valid()) {
            return;
        }
    }
    // On failure temp_ is empty and file_ stays INVALID_HANDLE_VALUE, so every write and the
    // commit return false.
    temp_ = createTempBeside(target_, file_);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (file_ != INVALID_HANDLE_VALUE) {
        CloseHandle(file_);
    }
    // Without a successful commit, the temporary file is deleted here. commit() clears temp_ so
    // that the renamed target survives.
    if (!temp_.empty()) {
        DeleteFileW(temp_.c_str());
    }
}

bool AtomicFileWriter::write(const char* data, size_t size) {
    if (file_ == INVALID_HANDLE_VALUE || failed_) {
        return false;
    }
    size_t done = 0;
    while (done < size) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 24));
        DWORD written = 0;
        // A write of 0 bytes counts as a failure, so the loop cannot spin forever.
        if (!WriteFile(file_, data + done, chunk, &written, nullptr) || written == 0) {
            const DWORD error = GetLastError();
            diskFull_ = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
            // failed_ sticks: after one failed write, later writes and commit() refuse, so a
            // partial file is never committed.
            failed_ = true;
            return false;
        }
        done += written;
    }
    return true;
}

bool AtomicFileWriter::commit() {
    if (file_ == INVALID_HANDLE_VALUE || failed_) {
        return false;
    }
    // The order matters. Flushing first puts the data on disk before the rename makes it the
    // target. The handle is closed before the move because it was opened with no sharing.
    bool ok = FlushFileBuffers(file_) != FALSE;
    ok = CloseHandle(file_) && ok;
    file_ = INVALID_HANDLE_VALUE;
    ok =
        ok && MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        return false; // the temporary file goes with the writer
    }
    // From here on the file at temp_ is the target, so the destructor must not delete it.
    temp_.clear();
    // Only attributes beyond NORMAL need restoring. A target that did not exist keeps the
    // temporary file's attributes.
    if (attributes_ != INVALID_FILE_ATTRIBUTES && (attributes_ & ~FILE_ATTRIBUTE_NORMAL) != 0) {
        SetFileAttributesW(target_.c_str(), attributes_); // hidden, archive and the like, as before
    }
    return true;
}

bool writeWholeFile(const std::wstring& path, const std::string& bytes) {
    AtomicFileWriter file(path);
    // A failed write skips commit(), and the writer's destructor removes the temporary file.
    return file.write(bytes.data(), bytes.size()) && file.commit();
}
