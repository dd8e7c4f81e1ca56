#include "tools/table/table_file.h"

#include <cerrno>
#include <cstring>

#include "platform/file_calls.h"
#include "tools/printable.h"

namespace {

constexpr const char* OPEN_MESSAGE = "Unable to Open VESK Enemy Data File";
constexpr const char* READ_MESSAGE = "File Read Error, Unable to Load Entire File, File Corrupt";
constexpr const char* WRITE_MESSAGE = "File Write Error, Unable to Save Entire File, File Corrupt";

std::string printable_path(const std::string& path) { return printable_ascii(path); }

std::string error_line(int number, const char* message, const std::string& path, const std::string& why) {
    char code[16];
    std::snprintf(code, sizeof code, "ERROR #%04d: ", number);
    return code + std::string(message) + " (" + printable_ascii(path) + "): " + why;
}

// "what failed: the system's reason", or only what failed when the system gave no reason.
std::string with_reason(const std::string& what, int system_error) {
    if (system_error == 0) return what;
    return what.empty() ? std::strerror(system_error) : what + ": " + std::strerror(system_error);
}

std::string named(const std::string& journal) {
    return journal.empty() ? "" : " (" + printable_ascii(journal) + ")";
}

// Why an open (at the load or at the save) failed: error 10.
std::string open_reason(const EnemyFileError& error, const std::string& journal) {
    switch (error.operation) {
    case EnemyFileOperation::file_type: return "not a regular file";
    case EnemyFileOperation::lock: return with_reason("another program kept the table locked for its save", error.system_error);
    case EnemyFileOperation::restore:
        return with_reason("the journal of an interrupted save" + named(journal) + " could not be put back", error.system_error);
    case EnemyFileOperation::journal_read:
        return with_reason("what lies at the journal's place" + named(journal) + " could not be read", error.system_error);
    case EnemyFileOperation::journal_remove:
        return with_reason("the journal" + named(journal) + " was acted on but could not be removed", error.system_error);
    default: return with_reason("", error.system_error);
    }
}

// The step of a save that failed: error 15.
const char* failed_step(const EnemyFileError& error) {
    switch (error.operation) {
    case EnemyFileOperation::journal: return "the journal could not be written";
    case EnemyFileOperation::folder_sync: return "the journal's folder could not be synced";
    case EnemyFileOperation::stat:
    case EnemyFileOperation::read: return "the table could not be read before the write";
    case EnemyFileOperation::write: return "the table could not be written";
    case EnemyFileOperation::sync: return "the table could not be synced to the disk";
    default: return "the save failed";
    }
}

// What the table holds after a failed save.
const char* left_as(const EnemyFileError& error) {
    const bool touched = error.operation == EnemyFileOperation::write || error.operation == EnemyFileOperation::sync;
    if (error.file_unchanged) return touched ? "the table was put back as it was" : "the table was left as it was";
    // The journal stays, and the next open puts the old bytes back from it.
    return "the table may hold part of the new one: its journal puts the old one back at the next open";
}

std::string changed_message(const std::string& path, EnemyFileChange change) {
    const char* why = change == EnemyFileChange::replaced ? "the file was replaced after it was read"
                                                          : "the table was changed after it was read";
    return "the table " + printable_ascii(path) + " is not as it was read: " + why + "; nothing was written";
}

// The bytes after the table, through the open handle and the data file layer's own read (the
// one of this system; the handle is the layer's).
int read_tail(TableFile* file) {
    if (file->size <= static_cast<uint64_t>(ENEMY_FILE_BYTES)) return 0;
    file->tail.resize(static_cast<size_t>(file->size - ENEMY_FILE_BYTES));
    size_t got = 0;
    const int error = enemy_file_os().read_at(file->file.handle.get(), file->tail.data(), file->tail.size(),
                                              ENEMY_FILE_BYTES, &got);
    if (error != 0) return error;
    file->tail.resize(got);  // fewer for a file that shrank meanwhile
    return 0;
}

}  // namespace

int table_status_exit(const TableStatus& status) {
    switch (status.error) {
    case ENEMY_FILE_OK: return 0;
    case ENEMY_FILE_OPEN_ERROR: return 1;
    case ENEMY_FILE_DATA_ERROR: return 6;
    default: return 2;
    }
}

TableStatus table_file_load(const std::string& path, TableFile* file, EnemyOpenMode mode, bool with_tail) {
    file->tail.clear();
    file->size = 0;
    const EnemyFileError opened = enemy_file_open(path, &file->file, mode);
    if (opened.failed())
        return {opened.line, error_line(opened.line, OPEN_MESSAGE, path, open_reason(opened, file->file.recovery.journal))};
    file->size = static_cast<uint64_t>(file->file.size);
    const EnemyFileError read = enemy_file_read_table(&file->file, &file->table);
    int error = read.system_error;
    if (!read.failed() && with_tail) error = read_tail(file);
    if (error != 0) return {ENEMY_FILE_DATA_ERROR, error_line(ENEMY_FILE_DATA_ERROR, READ_MESSAGE, path, std::strerror(error))};
    if (read.failed())
        return {read.line, error_line(read.line, READ_MESSAGE, path,
                                      std::to_string(file->file.loaded_count) + " bytes, a table has " +
                                          std::to_string(ENEMY_FILE_BYTES))};
    return {};
}

std::vector<std::string> table_file_notes(const TableFile& file) {
    return enemy_file_open_notes(file.file, printable_path);
}

std::string table_file_save_note(const TableFile& file) { return enemy_file_save_note(file.file, printable_path); }

std::string table_file_in_use(const TableFile& file) {
    if (file.file.in_use_by > 0) return "in use by another editor (process " + std::to_string(file.file.in_use_by) + ")";
    if (file.file.in_use_by < 0) return "in use by another editor";
    return "";
}

TableStatus table_file_save(TableFile* file, const EnemyTable& table) {
    const std::string& path = file->file.path;
    if (const std::string in_use = table_file_in_use(*file); !in_use.empty())
        return {TABLE_FILE_IN_USE, printable_ascii(path) + ": " + in_use +
                                       "; nothing was written: import again once it has ended"};
    const EnemyFileError saved = enemy_file_save(&file->file, &table, EnemySaveMode::checked);
    switch (saved.line) {
    case ENEMY_FILE_OK: return {};
    case ENEMY_FILE_CHANGED: return {ENEMY_FILE_CHANGED, changed_message(path, saved.change)};
    case ENEMY_FILE_OPEN_ERROR:
        return {saved.line, error_line(saved.line, OPEN_MESSAGE, path, open_reason(saved, file->file.recovery.journal))};
    default:
        return {saved.line, error_line(saved.line, WRITE_MESSAGE, path,
                                       with_reason(failed_step(saved), saved.system_error) + "; " +
                                           left_as(saved))};
    }
}
