// Writing a monster table as a new file (or over an old one, when told to).
#pragma once

#include "data/enemy_file.h"

// Writes the 131 records to `path`. An existing file is left alone unless `replace` is set.
// False, with one line on stderr, when the file could not be created or did not get the whole
// table; without `replace` the file, which this call created, is removed again then, so that
// no half table of ours is left behind.
bool sample_write_file(const EnemyTable& table, const char* path, bool replace);
