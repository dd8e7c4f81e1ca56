// The import: read an export, check all of it against the table, and write the changed fields
// back through the editor's journalled save, or list every problem and change nothing.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>

#include "platform/whole_file.h"
#include "data/printable.h"
#include "tools/table/table_command_load.h"
#include "tools/table/table_command_report.h"
#include "tools/table/table_commands.h"
#include "tools/table/table_diff.h"
#include "tools/table/table_file.h"
#include "tools/table/table_import.h"

namespace {

// An export of the table is some 40 kB; anything far larger is not one (and /dev/zero is
// never read to its end).
constexpr size_t INPUT_LIMIT = 16u << 20;

// 0, EFBIG past the limit, or the system's reason.
int read_standard_input(std::string* text) {
    text->clear();
    char buffer[8192];
    while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
        text->append(buffer, static_cast<size_t>(std::cin.gcount()));
        if (text->size() > INPUT_LIMIT) return EFBIG;
    }
    return std::cin.bad() ? EIO : 0;
}

int read_input(const std::string& input, std::string* text) {
    return input == "-" ? read_standard_input(text) : platform_read_whole_file(input, INPUT_LIMIT, text);
}

std::string summary(const ImportChanges& changes) {
    auto count = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return count(changes.fields_changed, "field", "fields") + " in " +
           count(changes.records_changed, "record", "records");
}

void report_problems(const std::string& input, const std::vector<ImportProblem>& problems, std::ostream& err) {
    const std::string name = printable_text(input == "-" ? "standard input" : input);
    for (const ImportProblem& p : problems)
        table_report(err, name + (p.where.empty() ? "" : ", " + p.where) + ": " + p.what);
    table_report(err, std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems") +
                          "; nothing was changed");
}

}  // namespace

int table_command_import(const std::string& input, const std::string& table,
                         std::optional<TableFormat> format, bool dry_run, std::ostream& out,
                         std::ostream& err) {
    std::string text;
    if (const int error = read_input(input, &text); error != 0) {
        const std::string name = printable_text(input == "-" ? "standard input" : input);
        table_report(err, error == EFBIG ? name + " is over 16 MiB, far more than an export"
                                         : "cannot read " + name + ": " + std::strerror(error));
        return TABLE_EXIT_TROUBLE;
    }
    int status = 0;
    const auto file = table_command_load(table, dry_run ? TableUse::dry_run : TableUse::write, err, &status);
    if (!file) return status;
    if (!format) format = table_guess_format(input, text);
    const ImportRows rows = *format == TableFormat::json ? table_read_json(text) : table_read_csv(text);
    const auto changes = std::make_unique<ImportChanges>(table_import_rows(file->table, rows));
    if (!changes->problems.empty()) {
        report_problems(input, changes->problems, err);
        return TABLE_EXIT_TROUBLE;
    }
    if (dry_run) {
        auto changed = std::make_unique<TableFile>();
        changed->table = changes->table;
        for (const std::string& line : table_diff(*file, *changed)) out << line << "\n";
        out << "would change " << summary(*changes) << "; nothing written (--dry-run)\n";
        return 0;
    }
    if (changes->fields_changed == 0) {
        out << "no field changed; nothing written\n";
        return 0;
    }
    const TableStatus saved = table_file_save(file.get(), changes->table);
    if (saved.error != ENEMY_FILE_OK) {
        table_report(err, saved.message);
        return table_status_exit(saved);
    }
    out << "changed " << summary(*changes) << " of " << printable_text(table) << "\n";
    if (const std::string note = table_file_save_note(*file); !note.empty()) table_report(err, note);
    return 0;
}

int table_command_recover(const std::string& table, std::ostream& out, std::ostream& err) {
    int status = 0;
    const auto file = table_command_load(table, TableUse::recover, err, &status);
    if (!file) return status;
    switch (file->file.recovery.outcome) {
    case EnemyRecoveryOutcome::waiting:
        table_report(err, printable_text(table) + ": cannot put the journal back: the table cannot be written" +
                              (file->file.not_writable_reason != 0 ? std::string(" (") + std::strerror(file->file.not_writable_reason) + ")" : ""));
        return 1;
    case EnemyRecoveryOutcome::nothing:
        out << printable_text(table) << ": no interrupted save to undo\n";
        return 0;
    default: return 0;  // the open said what it did
    }
}
