// One number field of the table drawn as inline SVG: the monsters as points by level, each
// level's median as a bar across it, the monsters that stand out marked, and, given what the
// table was before, each changed monster's old value as a hollow point joined to its new one.
#pragma once

#include <string>
#include <vector>

#include "tools/table/table_balance.h"

// The value axis: linear from a round number to a round number, or by powers of ten when every
// value is positive and the largest is 100 times the smallest or more (as values that grow
// with the level tend to be), so that the first levels do not lie flat along the bottom.
struct ChartScale {
    bool log = false;
    double low = 0, high = 1;   // the values at the bottom and the top
    std::vector<double> ticks;  // values with a line and a label, bottom first
};
// The axis for every value of the field in `table` and in `before` (when given).
ChartScale table_chart_scale(const EnemyTable& table, const EnemyTable* before, const TableField& field);

// Where the chart draws, in SVG units: the value axis from `bottom_y` (low) up to `top_y`
// (high); the levels side by side from `left_x`, each `level_width` wide.
inline constexpr double CHART_WIDTH = 760, CHART_HEIGHT = 300;
inline constexpr double CHART_LEFT_X = 92, CHART_RIGHT_X = CHART_WIDTH - 10;
inline constexpr double CHART_TOP_Y = 12, CHART_BOTTOM_Y = CHART_HEIGHT - 40;
inline constexpr double CHART_LEVEL_WIDTH = (CHART_RIGHT_X - CHART_LEFT_X) / LEVEL_COUNT;

double table_chart_y(const ChartScale& scale, double value);

// The chart as an <svg> element. Each monster's point is a <circle class="p"> with
// data-record and data-value (and its monster, record, level and value in its <title>, which
// the browser shows on hover); an old value, a <circle class="was"> with data-was.
std::string table_balance_chart(const EnemyTable& table, const EnemyTable* before, const TableField& field,
                                const std::vector<BalanceOutlier>& outliers);
