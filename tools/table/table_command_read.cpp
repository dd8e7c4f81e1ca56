// The commands that only read tables: list, export, diff and check.
#include <memory>

#include "data/printable.h"
#include "tools/table/table_check.h"
#include "tools/table/table_command_load.h"
#include "tools/table/table_command_report.h"
#include "tools/table/table_commands.h"
#include "tools/table/table_diff.h"
#include "tools/table/table_list.h"
#include "tools/table/table_output.h"

namespace {

// Fixes the use to reading, which is what lets these commands take "-" or a pipe as a table and
// keeps a journal from being put back.
std::unique_ptr<TableFile> load(const std::string& path, std::ostream& err, int* status, bool with_tail = false) {
    return table_command_load(path, TableUse::read, err, status, with_tail);
}

bool is_standard_output(const std::string& output) { return output.empty() || output == "-"; }

}  // namespace

// The load stores the exit status for success and failure alike, so it is returned either way; a
// failed load has already printed its error line.
int table_command_list(const std::string& table, int level, std::ostream& out, std::ostream& err) {
    int status = 0;
    const auto file = load(table, err, &status);
    if (file) out << table_list(file->table, level);
    return status;
}

int table_command_export(const std::string& table, const ExportRequest& request, std::ostream& out, std::ostream& err) {
    int status = 0;
    const auto file = load(table, err, &status);
    if (!file) return status;
    const std::string& output = request.output;
    const bool to_stdout = is_standard_output(output);
    ExportOptions options{TableFormat::csv, request.delimiter.value_or(','), request.spreadsheet_safe};
    // A format asked for wins, then the ending of the output's name, then CSV. `out.tsv` gives
    // TSV, but `out.TSV` stays CSV because the ending is compared as written.
    if (request.format)
        options.format = *request.format;
    else if (!to_stdout && output.ends_with(".json"))
        options.format = TableFormat::json;
    else if (!to_stdout && output.ends_with(".tsv"))
        options.format = TableFormat::tsv;
    const std::string text = table_export(file->table, options);
    // The text is complete before the output is touched, so a table that fails to load leaves an
    // existing export as it was.
    return table_write_output(output, text, {file.get()}, "export", out, err);
}

// The exit status carries the answer: 0 when the tables are the same, 1 when they differ, and the
// trouble status when either could not be loaded.
int table_command_diff(const std::string& a, const std::string& b, std::ostream& out, std::ostream& err) {
    if (a == "-" && b == "-") {
        table_report(err, "diff: standard input (-) can be only one of the two tables");
        return TABLE_EXIT_TROUBLE;
    }
    int status = 0;
    // The bytes after the records are loaded too, so that table_diff has them to compare.
    const auto old_file = load(a, err, &status, true);
    const auto new_file = old_file ? load(b, err, &status, true) : nullptr;
    if (!new_file) return TABLE_EXIT_TROUBLE;
    const std::vector<std::string> lines = table_diff(*old_file, *new_file);
    for (const std::string& line : lines) out << line << "\n";
    return lines.empty() ? 0 : 1;
}

int table_command_check(const std::string& table, std::ostream& out, std::ostream& err) {
    int status = 0;
    uint64_t bytes = 0;
    // Calls the shared loader directly because the helper above does not pass on the size, which
    // is wanted here even when the load fails.
    const auto file = table_command_load(table, TableUse::read, err, &status, false, &bytes);
    if (!file) {
        // A short file is still described: how short it is is what the reader wants to know.
        if (status == ENEMY_FILE_EXIT_INCOMPLETE) out << table_check_size(bytes) << "\n";
        // Every failed load ends as trouble; the status from the load only decides whether the
        // size is printed.
        return TABLE_EXIT_TROUBLE;
    }
    std::vector<std::string> findings = table_check_records(file->table);
    const std::string size = table_check_size(file->size);
    // Only a file longer than a table makes its size a finding, placed first. Otherwise the size
    // is printed as plain information and does not count. A longer file with two findings in its
    // records ends with "3 findings" and exit status 1.
    if (file->size > static_cast<uint64_t>(ENEMY_FILE_BYTES))
        findings.insert(findings.begin(), size);
    else
        out << size << "\n";
    for (const std::string& line : findings) out << line << "\n";
    out << (findings.empty() ? std::string("no findings")
                             : std::to_string(findings.size()) + (findings.size() == 1 ? " finding" : " findings"))
        << "\n";
    return findings.empty() ? 0 : 1;
}
