// Where vesk-table puts what it makes (an export, a mod, a report): standard output, or the file
// named with -o, written whole or not at all (platform_write_output), never over a table the
// command read, by any of its names or as the file standard input reads it from.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/table/table_file.h"

// Writes `text` to `out` for an `output` of "" or "-", else to the file: 0, or
// TABLE_EXIT_TROUBLE after the line that says why (it would go over one of `inputs`, or cannot
// be written). `what` names the text in that line ("export", "mod", "report").
int table_write_output(const std::string& output, const std::string& text, const std::vector<const TableFile*>& inputs,
                       const char* what, std::ostream& out, std::ostream& err);
