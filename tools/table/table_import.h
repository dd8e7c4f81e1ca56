// Reading an export back: the rows of a CSV or JSON file as text cells by column, every
// problem found in them, and what the rows change in a table.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/enemy_file.h"
#include "tools/table/table_export.h"
#include "tools/table/table_fields.h"

struct ImportProblem {
    std::string where;     // "line 5, column gold", "record 12, key name", "" for the whole file
    std::string what;      // what is wrong and what is allowed
    bool missing = false;  // a column, key or record that a partial import would not need
};

// How the import reads a file and what it takes from it.
struct ImportOptions {
    TableFormat format = TableFormat::csv;  // csv, tsv or json
    std::optional<char> delimiter;          // of CSV: named, else from the header row
    // The `record` column and any others, any records, each at most once; the fields that are
    // not given keep their values. Otherwise every column and every record must be there once.
    bool partial = false;
    bool spreadsheet_safe = false;  // the first apostrophe of a text dropped (table_spreadsheet.h)
};

// One row of the file, each cell as text, by column (table_column_key). A JSON number becomes
// its decimal text; a cell the row lacks stays empty (the reader has reported it).
struct ImportRow {
    std::string where;  // "line 5", "element 3"
    std::array<std::optional<std::string>, TABLE_COLUMN_COUNT> cells;
    std::array<std::string, TABLE_COLUMN_COUNT> cell_where;
};

struct ImportRows {
    std::vector<ImportRow> rows;
    std::vector<ImportProblem> problems;  // of the file's form: syntax, columns, keys, types
};

// The text without a leading UTF-8 byte-order mark.
std::string_view table_strip_bom(std::string_view text);

// How much of a CSV file the import reads: far more than an export (a header and 131 rows of
// 10 fields) or a hand edit of one makes, so that a file with every record a few times over,
// or a few columns too many, still gets a message for each; and little enough that no file
// under the 16 MiB input cap makes the reader build millions of rows or fields (8 million
// lines of "1" would take gigabytes as rows). Rows count the header; the first row or field
// past a limit is refused by its line, and nothing after it is read.
inline constexpr int CSV_ROW_LIMIT = 1000;
inline constexpr int CSV_FIELD_LIMIT = 100;  // in any one row

ImportRows table_read_csv(std::string_view text, CsvDialect dialect = CSV_DIALECT, bool partial = false);
ImportRows table_read_json(std::string_view text, bool partial = false);
// The reader of `options.format`; a CSV file's delimiter from its header row unless named.
ImportRows table_read_rows(std::string_view text, const ImportOptions& options);
// The format a file of that name holds: .json, .tsv or .csv (in any case), else by its first
// character ('[' or '{' is JSON).
TableFormat table_guess_format(std::string_view name, std::string_view text);

struct ImportChanges {
    std::vector<ImportProblem> problems;  // the readers' and the rows'; nothing applies if any
    EnemyTable table{};                   // the table with the rows' changes
    int fields_changed = 0;
    int records_changed = 0;
    std::array<bool, TABLE_COLUMN_COUNT> given{};  // the columns any row holds
    int rows = 0;
};

// Checks every row against `current` and, when all is right, applies the values that differ
// from it. A text is changed only when its bytes differ from those stored (enemy_text_bytes),
// so an unchanged field is never rewritten; a changed text must fit the editor's limit.
// A partial import leaves the records it does not name, and the fields a row lacks, as they are.
ImportChanges table_import_rows(const EnemyTable& current, const ImportRows& rows, const ImportOptions& options = {});

// The words of an import's outcome. "12 fields in 3 records".
std::string table_import_summary(const ImportChanges& changes);
// " (a partial import: columns name, gold; 12 records)", or "" for a whole file.
std::string table_import_partial_note(const ImportChanges& changes, bool partial);
// "NAME, line 5, column gold: what is wrong", the file named as its reader knows it.
std::string table_import_problem_line(const std::string& input_name, const ImportProblem& problem);
// "3 problems; nothing was changed".
std::string table_import_refusal(const std::vector<ImportProblem>& problems);
// Whether any problem is a column, key or record that a partial import would not need.
bool table_import_missing_any(const std::vector<ImportProblem>& problems);
