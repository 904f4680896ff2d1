/*
 * Tells a table's encoding from its leading bytes and keeps its text without the mark. UTF-8 and
 * GBK text stays a view into the caller's bytes, which must outlive the result.
 */
#include "batch/table/table_encoding.h"

#include "base/unicode_text.h"

namespace {

bool startsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

} // namespace

TableText decodeTable(std::string_view bytes) {
    TableText out;
    if (startsWith(bytes, "\xEF\xBB\xBF")) {
        out.encoding = TableEncoding::Utf8;
        out.original = bytes.substr(3);
    } else if (startsWith(bytes, "\xFF\xFE")) {
        out.encoding = TableEncoding::Utf16Le;
        out.converted = utf16leToUtf8(bytes.substr(2));
    } else if (startsWith(bytes, "\xFE\xFF")) {
        // Nothing is kept here, so text() comes out empty.
        out.encoding = TableEncoding::Utf16Be;
    } else {
        out.encoding = isValidUtf8(bytes) ? TableEncoding::Utf8 : TableEncoding::Gbk;
        out.original = bytes;
    }
    return out;
}
