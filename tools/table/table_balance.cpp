/*
 * Splits the table's records into levels of eleven, takes a field's median over one level, and
 * finds the monsters whose value falls outside the levels beside their own. The median and the
 * outlier search gather their values through one helper, which gets its record range from
 * table_level_records. Nothing is kept between calls. Levels count from 1, records from 0, and the
 * field must be a number.
 */
#include "tools/table/table_balance.h"

#include <algorithm>

namespace {

std::vector<int32_t> level_values(const EnemyTable& table, const TableField& field, int level) {
    const LevelRecords records = table_level_records(level);
    std::vector<int32_t> values;
    for (int r = records.first; r < records.first + records.count; ++r)
        values.push_back(enemy_number(table[static_cast<size_t>(r)], field.number));
    return values;
}

}  // namespace

LevelRecords table_level_records(int level) {
    const int first = (level - 1) * MONSTERS_PER_LEVEL;
    // Level 12 starts at (12 - 1) * 11 = 121, and 131 - 121 leaves it 10 records.
    return {first, std::min(MONSTERS_PER_LEVEL, ENEMY_RECORD_COUNT - first)};
}

double table_level_median(const EnemyTable& table, const TableField& field, int level) {
    std::vector<int32_t> values = level_values(table, field, level);
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    if (n % 2 == 1) return values[n / 2];
    // The cast makes the sum a double, so two large int32 values cannot overflow it.
    return (static_cast<double>(values[n / 2 - 1]) + values[n / 2]) / 2;
}

std::vector<BalanceOutlier> table_balance_outliers(const EnemyTable& table, const TableField& field) {
    std::vector<BalanceOutlier> out;
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        const LevelRecords records = table_level_records(level);
        // Left empty where there is no such level; the tests below check this before they
        // dereference an extreme.
        std::vector<int32_t> before, next;
        if (level > 1) before = level_values(table, field, level - 1);
        if (level < LEVEL_COUNT) next = level_values(table, field, level + 1);
        for (int r = records.first; r < records.first + records.count; ++r) {
            const int32_t value = enemy_number(table[static_cast<size_t>(r)], field.number);
            // Strict comparisons: a value equal to the bound does not stand out.
            if (!next.empty() && value > *std::max_element(next.begin(), next.end()))
                out.push_back({r, value, true, *std::max_element(next.begin(), next.end())});
            else if (!before.empty() && value < *std::min_element(before.begin(), before.end()))
                out.push_back({r, value, false, *std::min_element(before.begin(), before.end())});
        }
    }
    return out;
}
