#include "tools/table/table_command_load.h"

#include "data/printable.h"
#include "tools/table/table_command_report.h"

namespace {

void report_in_use(const TableFile& file, TableUse use, std::ostream& err) {
    const std::string in_use = table_file_in_use(file);
    if (in_use.empty() || use == TableUse::write) return;
    const char* what = "; this is the table as last saved, without its unsaved changes";
    if (use == TableUse::dry_run) what = "; the import itself is refused until it ends";
    if (use == TableUse::recover) what = "; its save will find the table changed if a journal was put back";
    table_report(err, printable_text(file.file.path) + ": " + in_use + what);
}

}  // namespace

std::unique_ptr<TableFile> table_command_load(const std::string& path, TableUse use, std::ostream& err,
                                              int* status, bool with_tail) {
    auto file = std::make_unique<TableFile>();
    // Only the import writes: every other command, its dry run included, opens the table for
    // reading, and so never puts a journal back or removes one.
    const EnemyOpenMode mode = use == TableUse::write || use == TableUse::recover ? EnemyOpenMode::edit : EnemyOpenMode::read;
    const TableStatus loaded = table_file_load(path, file.get(), mode, with_tail);
    // A save undone at the open is said even when the table then turns out short.
    if (file->file.handle.is_open())
        for (const std::string& note : table_file_notes(*file)) table_report(err, note);
    *status = table_status_exit(loaded);
    if (loaded.error != ENEMY_FILE_OK) {
        table_report(err, loaded.message);
        return nullptr;
    }
    report_in_use(*file, use, err);
    return file;
}
