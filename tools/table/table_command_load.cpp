/*
 * Turns a path into a loaded table for the commands, or into an error line and an exit status. A
 * table that is only read may come from standard input or a pipe, and is then read whole into
 * memory and parsed from its bytes; any other goes through the file loader, opened for editing
 * only when the use is write or recover. Both ways store the size before they look at the result,
 * so a caller can tell how long a short table was. Notes on a journal and on an editor holding the
 * table come only from the file loader's way. Reads of whole inputs share one size limit.
 */
#include "tools/table/table_command_load.h"

#include <cerrno>
#include <cstring>

#include "data/printable.h"
#include "platform/path_facts.h"
#include "platform/whole_file.h"
#include "tools/table/table_command_report.h"

namespace {

// Silent when nobody holds the table, and for a write. The other uses differ only in the ending:
// the first wording is for a plain read, and the two tests below replace it.
void report_in_use(const TableFile& file, TableUse use, std::ostream& err) {
    const std::string in_use = table_file_in_use(file);
    if (in_use.empty() || use == TableUse::write) return;
    const char* what = "; this is the table as last saved, without its unsaved changes";
    if (use == TableUse::dry_run) what = "; the import itself is refused until it ends";
    if (use == TableUse::recover) what = "; its save will find the table changed if a journal was put back";
    table_report(err, printable_text(file.file.path) + ": " + in_use + what);
}

// Standard input, or what is neither a regular file nor a folder: a pipe, a device.
bool is_stream(const std::string& path) { return path == "-" || platform_path_facts(path).kind == PathKind::other; }

// Reads the stream once to its end and parses the bytes. No file stays open behind the result, so
// there is no journal to report and no editor to ask about.
std::unique_ptr<TableFile> load_stream(const std::string& path, std::ostream& err, int* status, uint64_t* size) {
    std::string bytes;
    const std::string name = table_input_name(path);
    if (const int error = table_read_input(path, &bytes); error != 0) {
        *status = TABLE_EXIT_TROUBLE;
        table_report(err, error == EFBIG ? name + " holds more than 16 MiB, far more than a table"
                                         : "cannot read " + name + ": " + std::strerror(error));
        return nullptr;
    }
    auto file = std::make_unique<TableFile>();
    file->file.path = path;  // "-" for standard input
    const TableStatus loaded = table_file_from_bytes(name, bytes, file.get());
    // Set before the result is tested: a table that is too short gives null, yet
    // table_command_check still prints its size.
    if (size != nullptr) *size = file->size;
    *status = table_status_exit(loaded);
    if (loaded.error == ENEMY_FILE_OK) return file;
    table_report(err, loaded.message);
    return nullptr;
}

}  // namespace

// The one place where the limit is applied to input from a command line, the same for standard
// input and for files. Callers compare the result with EFBIG to word that case themselves.
int table_read_input(const std::string& path, std::string* text) {
    return path == "-" ? platform_read_standard_input(TABLE_INPUT_LIMIT, text)
                       : platform_read_whole_file(path, TABLE_INPUT_LIMIT, text);
}

std::string table_input_name(const std::string& path) { return path == "-" ? "standard input" : printable_text(path); }

std::unique_ptr<TableFile> table_command_load(const std::string& path, TableUse use, std::ostream& err, int* status,
                                              bool with_tail, uint64_t* size) {
    // Comes first, so that "-" reaches the refusal below only when the table is to be changed or
    // the run is a dry run of the import.
    if (use == TableUse::read && is_stream(path)) return load_stream(path, err, status, size);
    if (path == "-") {
        *status = TABLE_EXIT_TROUBLE;
        table_report(err,
                     "the table to change must be a file: - (standard input) is a table only for list, "
                     "export, diff and check");
        return nullptr;
    }
    auto file = std::make_unique<TableFile>();
    // Only the import writes: every other command, its dry run included, opens the table for
    // reading, and so never puts a journal back or removes one.
    const EnemyOpenMode mode =
        use == TableUse::write || use == TableUse::recover ? EnemyOpenMode::edit : EnemyOpenMode::read;
    const TableStatus loaded = table_file_load(path, file.get(), mode, with_tail);
    // Stored even when the load failed, for the same reason as in load_stream.
    if (size != nullptr) *size = file->size;
    // A save undone at the open is said even when the table then turns out short.
    if (file->file.handle.is_open())
        for (const std::string& note : table_file_notes(*file)) table_report(err, note);
    *status = table_status_exit(loaded);
    if (loaded.error != ENEMY_FILE_OK) {
        table_report(err, loaded.message);
        return nullptr;
    }
    // Last, so that a table that could not be loaded gives its error line and no remark about an
    // editor.
    report_in_use(*file, use, err);
    return file;
}
