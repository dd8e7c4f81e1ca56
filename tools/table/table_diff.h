// The differences of two tables, field by field: one line for each field whose value differs
// ("record 12 (level 2, monster 1) gold: 500 -> 750"), one for each field whose value is the
// same but whose bytes are not (a length byte past the area, bytes after a text's end), and
// one for the bytes after the table. No line means the files are byte for byte the same.
#pragma once

#include <string>
#include <vector>

#include "tools/table/table_file.h"

// Pre: both loaded with their tails.
std::vector<std::string> table_diff(const TableFile& a, const TableFile& b);
