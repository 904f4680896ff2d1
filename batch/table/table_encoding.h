// The text of a table file as Excel and WPS save it: UTF-8 with or without a byte-order
// mark, UTF-16LE with its mark ("Unicode 文本"), else GBK (code page 936), as the file's
// bytes show.
#pragma once

#include <string>
#include <string_view>

enum class TableEncoding { Utf8, Utf16Le, Utf16Be, Gbk };

struct TableText {
    TableEncoding encoding = TableEncoding::Gbk;
    std::string_view original; // the file's bytes after the mark (UTF-8 or GBK files)
    std::string converted;     // UTF-16LE files, in UTF-8

    // UTF-8 (from UTF-8 or UTF-16LE files) or the file's own GBK bytes, without the mark.
    // Empty for UTF-16BE, which is refused.
    std::string_view text() const { return encoding == TableEncoding::Utf16Le ? converted : original; }
};

// A file with a UTF-8 mark is read as UTF-8 even where its bytes are not (each such cell
// then fails on its own); one without a mark is UTF-8 only if all of it is.
TableText decodeTable(std::string_view bytes);
