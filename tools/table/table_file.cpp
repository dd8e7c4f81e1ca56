/*
 * Errors of the data file layer are turned into a TableStatus, a code with a finished message,
 * which table_status_exit maps to an exit status. A load opens the file, notes its size, reads the
 * table and then, if asked, the bytes after it, stopping at the first failure. Piped input fills
 * the same TableFile from memory without an open. A save goes through the EnemyFile that the load
 * opened, so the load must come first, and it is refused before any write while another editor
 * holds the table.
 */
#include "tools/table/table_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "data/printable.h"

namespace {

// "ERROR #0010: Unable to Open VESK Enemy Data File (PATH): why".
std::string error_line(const EnemyFileError& error, EnemyFailureWhen when, const std::string& path,
                       const std::string& why) {
    char code[16];
    // Pads to four digits, so 10 gives "ERROR #0010: ", 13 characters and the terminator in a
    // buffer of 16.
    std::snprintf(code, sizeof code, "ERROR #%04d: ", error.line);
    return code + std::string(enemy_file_error_line_words(error, when)) + " (" + printable_text(path) + "): " + why;
}

// A failure as the tool says it: the error line, then what failed and why, and after a save
// what the table holds.
TableStatus failure(const EnemyFileError& error, EnemyFailureWhen when, const std::string& path,
                    const std::string& journal) {
    const EnemyFailureWords words = enemy_file_describe_failure(error, when, journal);
    // A changed table is no numbered error of the editor, so its message goes without the "ERROR
    // #" line.
    if (error.line == ENEMY_FILE_CHANGED)
        return {error.line,
                "the table " + printable_text(path) + " is not as it was read: " + words.reason + "; " + words.state};
    std::string why = enemy_failure_text(words);
    if (error.line == ENEMY_FILE_DATA_ERROR && !words.state.empty()) why += "; " + words.state;
    return {error.line, error_line(error, when, path, why)};
}

}  // namespace

int table_status_exit(const TableStatus& status) {
    // This code is the tool's own, so it is answered before the data file layer is asked.
    if (status.error == TABLE_FILE_IN_USE) return TABLE_EXIT_TROUBLE;
    return enemy_file_exit_status(EnemyFileError{status.error}, TABLE_EXIT_TROUBLE);
}

TableStatus table_file_load(const std::string& path, TableFile* file, EnemyOpenMode mode, bool with_tail) {
    // Cleared first, so that a TableFile loaded a second time does not show the earlier tail or
    // size if the open fails.
    file->tail.clear();
    file->size = 0;
    const EnemyFileError opened = enemy_file_open(path, &file->file, mode);
    if (opened.failed()) return failure(opened, EnemyFailureWhen::load, path, file->file.recovery.journal);
    file->size = static_cast<uint64_t>(file->file.size);
    const EnemyFileError read = enemy_file_read_table(&file->file, &file->table);
    // A system error and a short file are told apart here: the first has a nonzero `system_error`,
    // the second fails with 0 and is reported by its byte count. The tail is read only after a
    // whole table, and its error is reported like one in the table.
    int error = read.system_error;
    if (!read.failed() && with_tail) error = enemy_file_read_after_table(&file->file, &file->tail);
    if (error != 0)
        return failure({ENEMY_FILE_DATA_ERROR, EnemyFileOperation::read, error}, EnemyFailureWhen::load, path, "");
    if (read.failed())
        return {read.line, error_line(read, EnemyFailureWhen::load, path,
                                      std::to_string(file->file.loaded_count) + " bytes, a table has " +
                                          std::to_string(ENEMY_FILE_BYTES))};
    return {};
}

TableStatus table_file_from_bytes(const std::string& name, const std::string& bytes, TableFile* file) {
    file->streamed = true;
    file->size = bytes.size();
    // Of 31,349 bytes, 31,309 go to the table and 40 to the tail. With fewer than a table's bytes
    // the tail is empty and only the bytes present are copied, so the rest of `table` stays as it
    // was.
    const size_t table_size = std::min(bytes.size(), static_cast<size_t>(ENEMY_FILE_BYTES));
    std::memcpy(file->table.data(), bytes.data(), table_size);
    file->tail.assign(bytes.begin() + static_cast<std::ptrdiff_t>(table_size), bytes.end());
    if (table_size == static_cast<size_t>(ENEMY_FILE_BYTES)) return {};
    const EnemyFileError short_table{ENEMY_FILE_DATA_ERROR, EnemyFileOperation::read, 0};
    return {short_table.line,
            error_line(short_table, EnemyFailureWhen::load, name,
                       std::to_string(bytes.size()) + " bytes, a table has " + std::to_string(ENEMY_FILE_BYTES))};
}

std::vector<std::string> table_file_notes(const TableFile& file) { return enemy_file_open_notes(file.file); }

std::string table_file_save_note(const TableFile& file) { return enemy_file_save_note(file.file); }

std::string table_file_in_use(const TableFile& file) {
    // A positive value is the holder's process number, a negative one a holder whose number is not
    // known, and 0 means nobody.
    if (file.file.in_use_by > 0)
        return "in use by another editor (process " + std::to_string(file.file.in_use_by) + ")";
    if (file.file.in_use_by < 0) return "in use by another editor";
    return "";
}

TableStatus table_file_save(TableFile* file, const EnemyTable& table) {
    const std::string& path = file->file.path;
    if (const std::string in_use = table_file_in_use(*file); !in_use.empty())
        return {TABLE_FILE_IN_USE,
                printable_text(path) + ": " + in_use + "; nothing was written: import again once it has ended"};
    const EnemyFileError saved = enemy_file_save(&file->file, &table, EnemySaveMode::checked);
    if (!saved.failed()) return {};
    return failure(saved, EnemyFailureWhen::save, path, file->file.failed_journal);
}
