// What a careful reader wants to know of a table before editing it: its size, and each text
// and number the editor would show or keep in an unusual way, with its record and field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/enemy_file.h"

// "size: 31309 bytes, one table exactly", "... N bytes after the table", "... N bytes short
// of a table".
std::string table_check_size(uint64_t size);

// One line per finding: a length byte over the field's limit, a text with no NUL after it,
// control bytes (00h-1Fh, 7Fh) and colour codes in a text, a negative number.
std::vector<std::string> table_check_records(const EnemyTable& table);
