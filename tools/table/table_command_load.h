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

// The loaded table, or null after its error line, with `*status` the exit status then and
// `*size`, when asked for, the file's size whenever it is known (a short table's too). For
// reading, "-" is standard input and a pipe is read whole (TableFile::streamed); a table to
// write must be a file.
std::unique_ptr<TableFile> table_command_load(const std::string& path, TableUse use, std::ostream& err, int* status,
                                              bool with_tail = false, uint64_t* size = nullptr);

// An export is some 40 kB and a table 31,309 bytes: anything far larger is neither (and
// /dev/zero is never read to its end).
inline constexpr size_t TABLE_INPUT_LIMIT = 16u << 20;
// Reads the file at `path` whole, or standard input for "-": 0, EFBIG past the limit, or the
// system's reason.
int table_read_input(const std::string& path, std::string* text);
// How messages name it: "standard input" for "-", else the path, printable.
std::string table_input_name(const std::string& path);
