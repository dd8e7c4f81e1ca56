// How a command loads a table: the error line when it cannot, and otherwise, on the standard
// error, what the open found (a save undone from its journal, the table in use by an editor).
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "tools/table/table_file.h"

// What the command will do with the table, which decides what it says of an editor holding it.
enum class TableUse {
    read,     // list, export, diff, check: it reads the table as last saved
    dry_run,  // import --dry-run: it writes nothing, but the import itself would be refused
    write,    // import: the save refuses the table (table_file_save), so nothing is said here
    recover,  // recover: it puts a journal back, which an editor's save would meet as a change
};

// The loaded table, or null after its error line, with `*status` the exit status then.
std::unique_ptr<TableFile> table_command_load(const std::string& path, TableUse use, std::ostream& err,
                                              int* status, bool with_tail = false);
