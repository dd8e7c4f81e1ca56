// What a run's end says in plain lines, as terminal programs say it: "vesk-edit: PATH: reason".
#include "app/outcome_lines.h"

#include "app/command_line.h"

namespace {

std::string prefixed(const std::string& path, const std::string& what) {
    return "vesk-edit: " + printable_ascii(path) + ": " + what + "\n";
}

// A file shorter than the table: how long it was at the load and how long the table is.
std::string short_reason(int64_t file_size) {
    const std::string needed = std::to_string(ENEMY_FILE_BYTES);
    if (file_size < 0) return "too short for the table's " + needed + " bytes";
    return "too short: " + std::to_string(static_cast<long long>(file_size)) +
           " bytes, the table needs " + needed;
}

std::string load_failure(const EditorOutcome& o) {
    const EnemyFileError& e = o.error;
    const EnemyFailureWords words = enemy_file_describe_failure(e, EnemyFailureWhen::load, o.journal);
    if (e.line == ENEMY_FILE_OPEN_ERROR) {
        std::string lines = prefixed(o.table_path, enemy_failure_text(words));
        if (e.operation == EnemyFileOperation::open && e.system_error == ENOENT)
            lines += "vesk-edit: make a sample table with: vesk-make-sample " +
                     printable_ascii(o.table_path) + "\n";
        return lines;
    }
    if (words.reason.empty()) return prefixed(o.table_path, short_reason(o.file_size));
    return prefixed(o.table_path, words.reason);
}

std::string save_failure(const EditorOutcome& o) {
    const EnemyFailureWords words = enemy_file_describe_failure(o.error, EnemyFailureWhen::save, o.journal);
    std::string lines = prefixed(o.table_path, "not saved: " + enemy_failure_text(words));
    if (!o.error.file_unchanged) lines += prefixed(o.table_path, words.state);
    return lines;
}

}  // namespace

OutcomeLines editor_outcome_lines(const EditorOutcome& outcome) {
    OutcomeLines lines;
    for (const std::string& note : outcome.notes) lines.err += "vesk-edit: " + note + "\n";
    switch (outcome.table) {
    case TableOutcome::untouched: break;
    case TableOutcome::load_failed: lines.err += load_failure(outcome); break;
    case TableOutcome::saved:
        lines.out = "vesk-edit: saved " + printable_ascii(outcome.table_path) + "\n";
        break;
    case TableOutcome::save_failed: lines.err += save_failure(outcome); break;
    }
    return lines;
}
