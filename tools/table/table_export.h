// The table as text: CSV or TSV (a header row, then one row per record), JSON (an array of one
// object per record, one key a line) or lines (one field a line, named by its record, for
// version control's diffs). All carry every record in record order with its record number,
// level and monster, and the seven fields: texts as UTF-8 (table_text.h), numbers as the
// stored signed 32-bit values in decimal.
#pragma once

#include <string>

#include "data/enemy_file.h"
#include "tools/table/table_csv.h"

enum class TableFormat { csv, tsv, json, lines };

struct ExportOptions {
    TableFormat format = TableFormat::csv;
    char delimiter = ',';           // of CSV: ',', ';' or '\t'
    bool spreadsheet_safe = false;  // CSV and TSV: texts marked as table_spreadsheet.h says
};

// The header and the rows in `dialect`.
std::string table_export_rows(const EnemyTable& table, CsvDialect dialect, bool spreadsheet_safe = false);
std::string table_export_csv(const EnemyTable& table);
std::string table_export_json(const EnemyTable& table);
// "record 1 (level 1, monster 1) name: \"Cellar Mouse\"": the words of vesk-table diff, LF
// line ends, no control character.
std::string table_export_lines(const EnemyTable& table);
std::string table_export(const EnemyTable& table, const ExportOptions& options);
std::string table_export(const EnemyTable& table, TableFormat format);
