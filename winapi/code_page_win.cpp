// The program's code page (936, GBK) as Windows maps it.
#include "winapi/code_page_win.h"

#include <windows.h>

#include <climits>

namespace {

constexpr UINT kGbk = 936;

// Converts in two passes, first sizing and then filling. MB_ERR_INVALID_CHARS makes an invalid
// byte sequence a failure (nullopt) instead of a replacement character. Empty input is a
// successful, empty result.
std::optional<std::wstring> wide(UINT codePage, std::string_view bytes) {
    if (bytes.empty()) {
        return std::wstring();
    }
    // MultiByteToWideChar takes an int length, so a larger input would be cut short by the cast.
    if (bytes.size() > INT_MAX) {
        return std::nullopt;
    }
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                      static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) {
        return std::nullopt;
    }
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                        out.data(), n);
    return out;
}

std::optional<std::string> narrow(UINT codePage, std::wstring_view text) {
    if (text.empty()) {
        return std::string();
    }
    BOOL usedDefault = FALSE;
    // UTF-8 takes no default-character flag: every character has a UTF-8 form.
    BOOL* lossy = codePage == CP_UTF8 ? nullptr : &usedDefault;
    // WC_NO_BEST_FIT_CHARS stops lookalike substitution, so an unmappable character sets
    // usedDefault instead of quietly becoming a near match.
    const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    const int n = WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, lossy);
    if (n <= 0 || usedDefault) {
        return std::nullopt;
    }
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        lossy);
    if (usedDefault) {
        return std::nullopt;
    }
    return out;
}

} // namespace

// GBK goes to UTF-8 through UTF-16; a failure in either step gives nullopt.
std::optional<std::string> CodePage936::toUtf8(std::string_view gbk) const {
    const std::optional<std::wstring> w = wide(kGbk, gbk);
    return w ? narrow(CP_UTF8, *w) : std::nullopt;
}

std::optional<std::string> CodePage936::fromUtf8(std::string_view utf8) const {
    const std::optional<std::wstring> w = wide(CP_UTF8, utf8);
    return w ? narrow(kGbk, *w) : std::nullopt;
}

const TextCodec& programCodec() {
    // A function-local static: it is built once, on the first call.
    static const CodePage936 codec;
    return codec;
}

// Unlike wide(), this passes no flags, so it does not refuse bytes that are invalid in GBK. Empty
// input, oversized input or a failed sizing all give an empty string.
std::wstring wideFromGbk(std::string_view gbk) {
    if (gbk.empty() || gbk.size() > INT_MAX) {
        return {};
    }
    const int n = MultiByteToWideChar(kGbk, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) {
        MultiByteToWideChar(kGbk, 0, gbk.data(), static_cast<int>(gbk.size()), out.data(), n);
    }
    return out;
}

std::optional<std::string> gbkFromWide(std::wstring_view wide) {
    return narrow(kGbk, wide);
}
