// The table tool in the page: the open table exported as vesk-table exports it, and a CSV or
// JSON file read into it with vesk-table's checks and words, for the editor to take as an edit.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/enemy_file.h"
#include "tools/table/table_export.h"

struct PageImport {
    std::unique_ptr<EnemyTable> table;  // the table with the file's changes; null when refused or nothing changed
    std::vector<std::string> lines;     // what the page says of it, one line each
};

// The file `name` holding `raw`, checked against `current` as vesk-table import checks it (a
// partial import: only some columns or records). Every problem is a line, and then nothing is
// taken.
PageImport page_import(const EnemyTable& current, std::string_view name, std::string_view raw, bool partial);

// The refusal of a file `name` of `size` bytes before any of it is read, in vesk-table import's
// words: a file over the input cap ("" for one that may be read).
std::string page_import_too_large(std::string_view name, double size);

// The name an export of the table opened as `table_name` is offered under: "VENEMY.csv".
std::string page_export_name(std::string_view table_name, TableFormat format);
