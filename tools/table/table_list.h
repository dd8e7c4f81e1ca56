// The table as aligned plain text, one record a line under a heading: record, level, monster
// and the seven fields, numbers right-aligned, texts as their glyphs (table_text.h).
#pragma once

#include <string>

#include "data/enemy_file.h"

// Every record, or those of `level` (1-12) only; 0 for all.
std::string table_list(const EnemyTable& table, int level);
