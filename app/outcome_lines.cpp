// What a run's end says in plain lines, as terminal programs say it: "vesk-edit: PATH: reason".
#include "app/outcome_lines.h"

#include "app/command_line.h"
#include "data/printable.h"
#include "platform/path_facts.h"
#include "platform/shell_syntax.h"

namespace {

std::string prefixed(const std::string& path, const std::string& what) {
    return "vesk-edit: " + printable_text(path) + ": " + what + "\n";
}

// A file shorter than the table: how long it was at the load and how long the table is.
std::string short_reason(int64_t file_size) {
    const std::string needed = std::to_string(ENEMY_FILE_BYTES);
    if (file_size < 0) return "too short for the table's " + needed + " bytes";
    return "too short: " + std::to_string(static_cast<long long>(file_size)) + " bytes, the table needs " + needed;
}

// The folder a path names its file in; empty for the current folder.
std::string folder_of(const std::string& path) {
    const size_t slash = platform_last_separator(path);
    return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

// A command to paste that makes a sample table at `path`, its folder first when there is none.
std::string sample_command(const std::string& path) {
    std::string make = "vesk-make-sample " + shell_word(path);
    const std::string folder = folder_of(path);
    if (folder.empty() || platform_path_facts(folder).kind != PathKind::missing) return make;
    return std::string(platform_make_folders_command()) + " " + shell_word(folder) + " && " + make;
}

std::string load_failure(const EditorOutcome& o) {
    const EnemyFileError& e = o.error;
    const EnemyFailureWords words = enemy_file_describe_failure(e, EnemyFailureWhen::load, o.journal);
    if (e.line == ENEMY_FILE_OPEN_ERROR) {
        std::string lines = prefixed(o.table_path, enemy_failure_text(words));
        if (e.operation == EnemyFileOperation::open && e.system_error == ENOENT)
            lines += "vesk-edit: make a sample table with: " + sample_command(o.table_path) + "\n";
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
    case TableOutcome::saved: lines.out = "vesk-edit: saved " + printable_text(outcome.table_path) + "\n"; break;
    case TableOutcome::save_failed: lines.err += save_failure(outcome); break;
    }
    return lines;
}
