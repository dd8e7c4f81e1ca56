// The import: read an export, check all of it against the table, and write the changed fields
// back through the editor's journalled save, or list every problem and change nothing.
#include <cerrno>
#include <cstring>
#include <memory>

#include "data/printable.h"
#include "tools/table/table_command_load.h"
#include "tools/table/table_command_report.h"
#include "tools/table/table_commands.h"
#include "tools/table/table_diff.h"
#include "tools/table/table_file.h"
#include "tools/table/table_import.h"

namespace {

// Each problem gets its own line, then one line refuses the whole import. The hint about --partial
// is added only when columns or records are missing, as it helps with nothing else.
void report_problems(const std::string& input, const std::vector<ImportProblem>& problems, std::ostream& err) {
    const std::string name = table_input_name(input);
    for (const ImportProblem& p : problems) table_report(err, table_import_problem_line(name, p));
    table_report(
        err,
        table_import_refusal(problems) +
            (table_import_missing_any(problems) ? " (--partial imports a file of only some columns or records)" : ""));
}

// The file's rows, or false after its one problem: it cannot be read, or is not in its encoding.
bool read_rows(const std::string& input, const ImportRequest& request, const ImportOptions& options, ImportRows* rows,
               std::ostream& err) {
    std::string raw;
    // EFBIG comes from the size limit of the read, so it gets words of its own; any other error is
    // worded by the system.
    if (const int error = table_read_input(input, &raw); error != 0) {
        const std::string name = table_input_name(input);
        table_report(err, error == EFBIG ? name + " is over 16 MiB, far more than an export"
                                         : "cannot read " + name + ": " + std::strerror(error));
        return false;
    }
    std::string text;
    ImportProblem problem;
    if (!table_input_to_utf8(raw, request.encoding, &text, &problem)) {
        // One line: every text after the first such byte would fail the same way.
        table_report(err, table_input_name(input) + (problem.where.empty() ? "" : ", " + problem.where) + ": " +
                              problem.what + "; nothing was changed");
        return false;
    }
    // A copy, since the format can be settled only now that the text is decoded: one asked for
    // wins, otherwise it is guessed from the name and the text.
    ImportOptions how = options;
    how.format = request.format ? *request.format : table_guess_format(input, text);
    *rows = table_read_rows(text, how);
    // True says that the text was read and decoded, not that its rows are good: those are checked
    // against the table later, in table_command_import.
    return true;
}

// Writes the changes, or says why not.
int save(TableFile* file, const std::string& table, const ImportChanges& changes, const std::string& note,
         std::ostream& out, std::ostream& err) {
    // The save goes first and the line on `out` after it, so a failed save never claims a change.
    // A note about the journal goes to `err` and leaves the exit status at 0.
    const TableStatus saved = table_file_save(file, changes.table);
    if (saved.error != ENEMY_FILE_OK) {
        table_report(err, saved.message);
        return table_status_exit(saved);
    }
    out << "changed " << table_import_summary(changes) << " of " << printable_text(table) << note << "\n";
    if (const std::string journal = table_file_save_note(*file); !journal.empty()) table_report(err, journal);
    return 0;
}

}  // namespace

// The export is read and decoded before the table is opened. Opening for writing can put a journal
// back, so an unreadable export ends the command before the table is touched.
int table_command_import(const std::string& input, const std::string& table, const ImportRequest& request,
                         std::ostream& out, std::ostream& err) {
    const ImportOptions options{TableFormat::csv, request.delimiter, request.partial, request.spreadsheet_safe};
    ImportRows rows;
    if (!read_rows(input, request, options, &rows, err)) return TABLE_EXIT_TROUBLE;
    int status = 0;
    const auto file = table_command_load(table, request.dry_run ? TableUse::dry_run : TableUse::write, err, &status);
    if (!file) return status;
    const auto changes = std::make_unique<ImportChanges>(table_import_rows(file->table, rows, options));
    // All or nothing: one problem refuses every change, in a dry run as well.
    if (!changes->problems.empty()) {
        report_problems(input, changes->problems, err);
        return TABLE_EXIT_TROUBLE;
    }
    const std::string note = table_import_partial_note(*changes, request.partial);
    if (request.dry_run) {
        // table_diff compares two TableFiles, so the new table is set in an otherwise default one
        // with no file behind it.
        auto changed = std::make_unique<TableFile>();
        changed->table = changes->table;
        for (const std::string& line : table_diff(*file, *changed)) out << line << "\n";
        out << "would change " << table_import_summary(*changes) << note << "; nothing written (--dry-run)\n";
        return 0;
    }
    // With nothing changed the save is skipped, so the file is not rewritten. The dry run has
    // returned by now and words its own result even for no changes.
    if (changes->fields_changed == 0) {
        out << "no field changed" << note << "; nothing written\n";
        return 0;
    }
    return save(file.get(), table, *changes, note, out, err);
}

// The recovery itself happens inside the load, which opens the table for editing; what follows
// only turns its outcome into words and an exit status.
int table_command_recover(const std::string& table, std::ostream& out, std::ostream& err) {
    int status = 0;
    const auto file = table_command_load(table, TableUse::recover, err, &status);
    if (!file) return status;
    switch (file->file.recovery.outcome) {
    case EnemyRecoveryOutcome::waiting:
        // The journal is still there and the table as the interrupted save left it, so this is a
        // failure. The system's reason is added only when one was recorded, that is, when it is
        // not 0.
        table_report(err, printable_text(table) + ": cannot put the journal back: the table cannot be written" +
                              (file->file.not_writable_reason != 0
                                   ? std::string(" (") + std::strerror(file->file.not_writable_reason) + ")"
                                   : ""));
        return 1;
    case EnemyRecoveryOutcome::nothing: out << printable_text(table) << ": no interrupted save to undo\n"; return 0;
    default: return 0;  // the open said what it did
    }
}
