// What a run's end says in plain lines, as terminal programs say it: "vesk-edit: PATH: reason".
#include "app/outcome_lines.h"

#include <cerrno>
#include <cstring>

#include "app/command_line.h"

namespace {

std::string prefixed(const std::string& path, const std::string& what) {
    return "vesk-edit: " + editor_printable(path) + ": " + what + "\n";
}

// The system's reason, after the step that failed where the open itself did not.
std::string step_reason(const EnemyFileError& error) {
    const std::string reason = std::strerror(error.system_error != 0 ? error.system_error : EIO);
    switch (error.operation) {
    case EnemyFileOperation::lock: return "locked by another program's save: " + reason;
    case EnemyFileOperation::journal: return "writing its journal: " + reason;
    case EnemyFileOperation::folder_sync: return "syncing its folder: " + reason;
    case EnemyFileOperation::restore: return "putting back an earlier save's journal: " + reason;
    case EnemyFileOperation::journal_read: return "looking at what lies at its journal's place: " + reason;
    case EnemyFileOperation::journal_remove: return "removing an earlier save's journal: " + reason;
    default: return reason;
    }
}

// Why the file could not be opened, at the start or for the save.
std::string open_reason(const EnemyFileError& error) {
    if (error.operation == EnemyFileOperation::file_type) return "not a regular file";
    return step_reason(error);
}

// Why a save did not write the table.
std::string save_reason(const EnemyFileError& error) {
    if (error.line == ENEMY_FILE_CHANGED)
        return error.change == EnemyFileChange::replaced ? "the file was replaced by another one"
                                                         : "the file changed since it was loaded";
    if (error.line == ENEMY_FILE_OPEN_ERROR) return open_reason(error);
    if (error.system_error != 0) return step_reason(error);
    return "the table was not written whole";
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
    if (e.line == ENEMY_FILE_OPEN_ERROR) {
        std::string lines = prefixed(o.table_path, open_reason(e));
        if (e.operation == EnemyFileOperation::open && e.system_error == ENOENT)
            lines += "vesk-edit: make a sample table with: vesk-make-sample " +
                     editor_printable(o.table_path) + "\n";
        return lines;
    }
    if (e.system_error == 0) return prefixed(o.table_path, short_reason(o.file_size));
    return prefixed(o.table_path, std::strerror(e.system_error));
}

std::string save_failure(const EditorOutcome& o) {
    std::string lines = prefixed(o.table_path, "not saved: " + save_reason(o.error));
    if (!o.error.file_unchanged)
        lines += prefixed(o.table_path, "it may hold part of the table; its journal puts the "
                                        "old one back at the next start");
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
        lines.out = "vesk-edit: saved " + editor_printable(outcome.table_path) + "\n";
        break;
    case TableOutcome::save_failed: lines.err += save_failure(outcome); break;
    }
    return lines;
}
