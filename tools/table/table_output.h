// Where the mod and report commands put what they make: standard output, or a file named with
// -o, through the tools' one way of writing a whole file (platform/whole_file.h), never over a
// table the command read.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/table/table_file.h"

// Writes `text` to `out` for an `output` of "" or "-", else to the file: 0, or
// TABLE_EXIT_TROUBLE after the line that says why (it names one of `inputs`, or cannot be
// written).
int table_write_output(const std::string& output, const std::string& text, const std::vector<const TableFile*>& inputs,
                       std::ostream& out, std::ostream& err);
