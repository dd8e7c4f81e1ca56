// The balance of a table, field by field: each level's median, and the monsters that stand out
// from the levels beside theirs. What the report (table_balance_page.h) draws and lists.
#pragma once

#include <cstdint>
#include <vector>

#include "data/enemy_file.h"
#include "tools/table/table_fields.h"

// The records (0-130) of level `level` (1-12): 11 each, 10 on the last.
struct LevelRecords {
    int first = 0;
    int count = 0;
};
LevelRecords table_level_records(int level);

// The median of the level's values (the mean of the middle two for an even count).
double table_level_median(const EnemyTable& table, const TableField& field, int level);

// A monster stands out in a number field when its value is above every value of the next level
// or below every value of the level before: it would fit another level better than its own.
struct BalanceOutlier {
    int record = 0;  // 0-130
    int32_t value = 0;
    bool above = false;  // above the next level (else below the level before)
    int32_t bound = 0;   // that level's highest (above) or lowest (below) value
};
// In record order. Pre: the field is a number.
std::vector<BalanceOutlier> table_balance_outliers(const EnemyTable& table, const TableField& field);
