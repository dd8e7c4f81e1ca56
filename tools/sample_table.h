// A monster table of 131 invented monsters, to try the editor on.
#pragma once

#include "data/enemy_file.h"

// Record `index` (0 to 130): its texts NUL-terminated in place, as a load would leave them.
EnemyRecord sample_monster(int index);
void sample_fill_table(EnemyTable* table);
