// The end-to-end tests' table of invented monsters: a name, a weapon, numbers and a death saying
// for each of the 131, put together with the data file layer's image helpers; as each kind of
// file the editor is started on; and as the save tests leave it, the first monster's gold 42.
#pragma once

#include <string>

// The third monster's name holds what a hostile file might: a terminal control sequence, a bell,
// printf conversions and a colour code (which the editor obeys, as it does in every text).
inline constexpr const char* HOSTILE_NAME = "Imp \x1b[2J\x07%s%n@4E@hot";
std::string sample_name(int index);
// The whole table, 131 records and nothing after them.
std::string sample_file_bytes();

enum class FileKind {
    whole,           // the 131 records
    with_tail,       // and some bytes after them
    one_byte_short,  // 130 whole records and a piece
    missing,         // no file at all
};
// The file of `kind` (empty for a missing one).
std::string sample_file_bytes(FileKind kind);

// The sample table, and it with the first monster's gold made 42.
std::string old_table_bytes();
std::string new_table_bytes();
