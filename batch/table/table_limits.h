// Caps on what a card table may hold: past them the table or the cell is refused and
// reported, never read further, so that no file makes the reader hang or take memory
// without bound.
#pragma once

#include <cstddef>

// The caller need read no more than this (one byte more tells that the file is too large).
constexpr size_t kMaxTableBytes = size_t{32} << 20;
// A cell's bytes as the file holds them; a skill note is a few hundred.
constexpr size_t kMaxCellBytes = size_t{16} << 10;
// Data rows, blank ones included (the header is not one).
constexpr int kMaxTableRows = 50000;
// Cells kept of a row; what lies beyond is only checked for text.
constexpr size_t kMaxTableColumns = 256;
// Copies of one card on the print sheets.
constexpr int kMaxCopies = 999;
