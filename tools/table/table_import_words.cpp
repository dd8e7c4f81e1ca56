// How an import's outcome is put in words, the same by vesk-table and by the web page.
#include "tools/table/table_import.h"

namespace {

// The singular is for 1 alone: 0 gives "0 fields".
std::string count(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

std::string table_import_summary(const ImportChanges& changes) {
    return count(changes.fields_changed, "field", "fields") + " in " +
           count(changes.records_changed, "record", "records");
}

// Begins with a space so that it can follow other text directly: " (a partial import: columns
// gold, hit_points; 1 record)". The count is of the rows in the file, changed or not.
std::string table_import_partial_note(const ImportChanges& changes, bool partial) {
    if (!partial) return "";
    std::string columns;
    // Columns 0 to 2 are record, level and monster, which place a row, so a file of record alone
    // has no field columns.
    for (int c = 3; c < TABLE_COLUMN_COUNT; ++c)
        if (changes.given[static_cast<size_t>(c)])
            columns += (columns.empty() ? "" : ", ") + std::string(table_column_key(c));
    return " (a partial import: " + (columns.empty() ? std::string("no field columns") : "columns " + columns) + "; " +
           count(changes.rows, "record", "records") + ")";
}

// A problem of the whole file has an empty where, and the comma is left out with it.
std::string table_import_problem_line(const std::string& input_name, const ImportProblem& problem) {
    return input_name + (problem.where.empty() ? "" : ", " + problem.where) + ": " + problem.what;
}

std::string table_import_refusal(const std::vector<ImportProblem>& problems) {
    return count(static_cast<int>(problems.size()), "problem", "problems") + "; nothing was changed";
}

bool table_import_missing_any(const std::vector<ImportProblem>& problems) {
    for (const ImportProblem& p : problems)
        if (p.missing) return true;
    return false;
}
