// Names for a set's output files, one per row, safe for Windows and none twice. Names are
// GBK byte strings without an extension (the caller adds ".png" and the like).
//
//   OutputNames names;
//   for (const TableRow& row : table.rows) {
//       const std::string stem = names.take(row.fileName, row.name, row.row);
//       ... // write folder + "\\" + stem + ".png"
//   }
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// A name's bytes at most (a character is never cut): room for the folder, " (n)" and the
// extension within MAX_PATH.
constexpr size_t kMaxOutputNameBytes = 80;

// The text as a Windows file name: the characters \ / : * ? " < > | and control characters
// (and bytes that are no GBK character) become '_', trailing dots and spaces go, a
// reserved device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9, with or without an extension,
// in any case) gets a leading '_', and the length is cut to kMaxOutputNameBytes. Empty when
// nothing is left.
std::string safeFileName(std::string_view gbk);

// Whether the name is one Windows keeps for a device (CON, PRN, AUX, NUL, COM0-9, LPT0-9),
// with or without an extension, in any case.
bool isReservedDeviceName(std::string_view name);

class OutputNames {
public:
    // The row's name: its 文件名 cell, else its 名字 cell, else its row number, made safe; a
    // name taken before (letters compared regardless of case, as Windows compares names)
    // becomes "name (2)", "name (3)", ...
    std::string take(const std::optional<std::string>& fileName, const std::optional<std::string>& name,
                     int row);

private:
    bool taken(const std::string& name) const;
    std::set<std::string> taken_; // folded as Windows compares
};
