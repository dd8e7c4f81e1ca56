// Writing a monster table as a new file (or over an old one, when told to).
#pragma once

#include "data/enemy_file.h"

// Writes the 131 records to `path`. An existing file is left alone unless `replace` is set, and
// is replaced only by a whole new table (platform_write_output): a write that fails leaves it as
// it was, and leaves no part of a table behind. False, with one line on stderr, when the table
// was not written; a note on stderr when a symbolic link gave way to the new file.
bool sample_write_file(const EnemyTable& table, const char* path, bool replace);
