/*
 * Turns one number field into an SVG string. The axis is chosen first, from the values of both
 * tables, and everything drawn afterwards gets its height from that one scale through
 * table_chart_y, so old and new values can be compared by eye. Each drawing helper appends its
 * elements to the same string. SVG paints later elements over earlier ones, so the order of the
 * calls in table_balance_chart decides what stays visible: frame, medians, old values, then the
 * current points.
 */
#include "tools/table/table_balance_chart.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "tools/table/table_html.h"
#include "tools/table/table_text.h"

namespace {

// Only widens the range, so low and high must already hold a value of the field on entry.
void extend(const EnemyTable& table, const TableField& field, double* low, double* high) {
    for (const EnemyRecord& record : table) {
        const double value = enemy_number(record, field.number);
        *low = std::min(*low, value);
        *high = std::max(*high, value);
    }
}

// 1, 2 or 5 times a power of ten, the smallest at least `raw`.
double round_step(double raw) {
    // log10 needs raw above zero, which linear_scale ensures by keeping high above low. For a raw
    // step of 8 the power is 1; 1, 2 and 5 all fall short, so the result is 10.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double times : {1.0, 2.0, 5.0})
        if (times * power >= raw) return times * power;
    return 10 * power;
}

// For values 10 to 40, low becomes 0, the raw step 40 / 5 = 8 rounds up to 10, and the ticks are
// 0, 10, 20, 30 and 40.
ChartScale linear_scale(double low, double high) {
    ChartScale scale;
    if (low > 0) low = 0;  // counts read best from zero
    // Happens when all values are zero or all are the same negative number. Without it the axis
    // would have no height, and table_chart_y would divide by zero.
    if (high <= low) high = low + 1;
    // A step below 1 would also repeat labels, since draw_frame cuts each tick to an integer
    // before printing it.
    const double step = std::max(1.0, round_step((high - low) / 5));  // the values are whole numbers
    scale.low = std::floor(low / step) * step;
    scale.high = std::ceil(high / step) * step;
    // Each tick is multiplied out from the low end so that rounding errors do not add up; the half
    // step of slack keeps the top tick should rounding put it a hair above scale.high.
    for (int i = 0; scale.low + i * step <= scale.high + step / 2; ++i) scale.ticks.push_back(scale.low + i * step);
    return scale;
}

// Needs low above zero; table_chart_scale comes here only when it is 1 or more. Values from 18 to
// 64,000 give powers 1 to 5, an axis from 10 to 100,000.
ChartScale log_scale(double low, double high) {
    ChartScale scale;
    scale.log = true;
    const int first = static_cast<int>(std::floor(std::log10(low)));
    // At least one power apart, so that the difference of logarithms table_chart_y divides by is
    // not zero.
    const int last = std::max(first + 1, static_cast<int>(std::ceil(std::log10(high))));
    scale.low = std::pow(10.0, first);
    scale.high = std::pow(10.0, last);
    for (int power = first; power <= last; ++power) scale.ticks.push_back(std::pow(10.0, power));
    return scale;
}

// Every level is cut into eleven slots, the last one too, so its ten monsters keep the same
// spacing. The half centres a point in its slot: monster 1 of level 1 lies at 92 + 54.83 * 0.5 /
// 11, about 94.5.
double monster_x(int record) {
    const RecordPlace place = table_record_place(record);
    return CHART_LEFT_X + (place.level - 1) * CHART_LEVEL_WIDTH +
           CHART_LEVEL_WIDTH * (place.monster - 0.5) / MONSTERS_PER_LEVEL;
}

// A median: a whole number, or one and a half.
std::string median_text(double value) {
    // Doubling makes a half exact as an integer. For -0.5, twice is -1 and whole is 0, which has
    // lost the sign, so the minus is added by hand; for -1.5, whole is -1 and carries it.
    const long long twice = std::llround(2 * value);
    const long long whole = twice / 2;
    return (twice < 0 && whole == 0 ? "-" : "") + grouped_number(whole) + (twice % 2 != 0 ? ".5" : "");
}

// Converted to UTF-8 first and escaped last, because the result goes straight into markup.
std::string name_of(const EnemyRecord& record) {
    return html_text(table_text_to_utf8(enemy_text_bytes(record, EnemyTextField::name)));
}

// The levels' bands, the value lines and their labels, the level numbers.
void draw_frame(const ChartScale& scale, std::string* svg) {
    // The bands come before the value lines so that the lines run across them. Only even levels
    // get one, which makes neighbouring levels easy to tell apart.
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        const double x = CHART_LEFT_X + (level - 1) * CHART_LEVEL_WIDTH;
        if (level % 2 == 0)
            *svg += "<rect class=\"band\" x=\"" + svg_number(x) + "\" y=\"" + svg_number(CHART_TOP_Y) + "\" width=\"" +
                    svg_number(CHART_LEVEL_WIDTH) + "\" height=\"" + svg_number(CHART_BOTTOM_Y - CHART_TOP_Y) + "\"/>";
        *svg += "<text class=\"level\" x=\"" + svg_number(x + CHART_LEVEL_WIDTH / 2) + "\" y=\"" +
                svg_number(CHART_BOTTOM_Y + 16) + "\">" + std::to_string(level) + "</text>";
    }
    for (const double tick : scale.ticks) {
        const std::string y = svg_number(table_chart_y(scale, tick));
        *svg += "<line class=\"grid\" x1=\"" + svg_number(CHART_LEFT_X) + "\" x2=\"" + svg_number(CHART_RIGHT_X) +
                "\" y1=\"" + y + "\" y2=\"" + y + "\"/><text class=\"tick\" x=\"" + svg_number(CHART_LEFT_X - 6) +
                "\" y=\"" + y + "\" data-tick=\"" + svg_number(tick) + "\">" +
                grouped_number(static_cast<int64_t>(tick)) + "</text>";
    }
    *svg += "<text class=\"axis\" x=\"" + svg_number((CHART_LEFT_X + CHART_RIGHT_X) / 2) + "\" y=\"" +
            svg_number(CHART_HEIGHT - 4) + "\">level</text>";
}

// `kind` is written as the class: "median" for the table shown, "median was" for the one before,
// which the page's style draws dashed. The bar stops 3 units short of each edge so that the bars
// of neighbouring levels do not join.
void draw_medians(const EnemyTable& table, const ChartScale& scale, const TableField& field, const char* kind,
                  std::string* svg) {
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        const double median = table_level_median(table, field, level);
        const double x = CHART_LEFT_X + (level - 1) * CHART_LEVEL_WIDTH;
        const std::string y = svg_number(table_chart_y(scale, median));
        *svg += std::string("<line class=\"") + kind + "\" data-level=\"" + std::to_string(level) +
                "\" data-median=\"" + svg_number(median) + "\" x1=\"" + svg_number(x + 3) + "\" x2=\"" +
                svg_number(x + CHART_LEVEL_WIDTH - 3) + "\" y1=\"" + y + "\" y2=\"" + y + "\"><title>level " +
                std::to_string(level) + " median: " + median_text(median) + "</title></line>";
    }
}

// A changed monster's old value, and the line from it to the new one.
void draw_was(const EnemyTable& table, const EnemyTable& before, const ChartScale& scale, const TableField& field,
              int record, std::string* svg) {
    // Both heights use the same scale and the same x, since a record keeps its place in both
    // tables; the joining line is therefore vertical.
    const int32_t was = enemy_number(before[static_cast<size_t>(record)], field.number);
    const int32_t now = enemy_number(table[static_cast<size_t>(record)], field.number);
    const std::string x = svg_number(monster_x(record));
    *svg += "<line class=\"move\" x1=\"" + x + "\" x2=\"" + x + "\" y1=\"" + svg_number(table_chart_y(scale, was)) +
            "\" y2=\"" + svg_number(table_chart_y(scale, now)) + "\"/><circle class=\"was\" data-record=\"" +
            std::to_string(record + 1) + "\" data-was=\"" + std::to_string(was) + "\" cx=\"" + x + "\" cy=\"" +
            svg_number(table_chart_y(scale, was)) + "\" r=\"3.2\"><title>" +
            name_of(before[static_cast<size_t>(record)]) + " (record " + std::to_string(record + 1) + ", level " +
            std::to_string(table_record_place(record).level) + ") was " + grouped_number(was) + "</title></circle>";
}

void draw_point(const EnemyTable& table, const EnemyTable* before, const ChartScale& scale, const TableField& field,
                int record, bool stands_out, std::string* svg) {
    const EnemyRecord& monster = table[static_cast<size_t>(record)];
    const int32_t value = enemy_number(monster, field.number);
    // Compares this field alone: a monster changed elsewhere stays an ordinary point here.
    const bool changed =
        before != nullptr && enemy_number((*before)[static_cast<size_t>(record)], field.number) != value;
    std::string title = name_of(monster) + " (record " + std::to_string(record + 1) + ", level " +
                        std::to_string(table_record_place(record).level) + "): " + grouped_number(value);
    if (changed) title += ", was " + grouped_number(enemy_number((*before)[static_cast<size_t>(record)], field.number));
    if (stands_out) title += ", stands out";
    *svg += std::string("<circle class=\"p") + (changed ? " changed" : "") + (stands_out ? " out" : "") +
            "\" data-record=\"" + std::to_string(record + 1) + "\" data-value=\"" + std::to_string(value) + "\" cx=\"" +
            svg_number(monster_x(record)) + "\" cy=\"" + svg_number(table_chart_y(scale, value)) + "\" r=\"" +
            (stands_out ? "4.6" : "3.4") + "\"><title>" + title + "</title></circle>";
}

}  // namespace

ChartScale table_chart_scale(const EnemyTable& table, const EnemyTable* before, const TableField& field) {
    // Starting from a real value, not from zero, keeps zero out of the range unless a record holds
    // it; otherwise the powers of ten could not be chosen.
    double low = enemy_number(table[0], field.number), high = low;
    extend(table, field, &low, &high);
    if (before != nullptr) extend(*before, field, &low, &high);
    // Testing low first keeps the division from meeting zero. A range of 10 to 999 stays linear,
    // 10 to 1,000 goes by powers of ten.
    if (low >= 1 && high / low >= 100) return log_scale(low, high);
    return linear_scale(low, high);
}

// SVG's y grows downwards, so the share is taken off the bottom. On a log axis from 10 to 100,000
// the value 1,000 has share (3 - 1) / (5 - 1) = 0.5 and lands at 260 - 0.5 * 248 = 136. There the
// value must be positive, as all values the scale was made from are.
double table_chart_y(const ChartScale& scale, double value) {
    double share = 0;
    if (scale.log)
        share = (std::log10(value) - std::log10(scale.low)) / (std::log10(scale.high) - std::log10(scale.low));
    else
        share = (value - scale.low) / (scale.high - scale.low);
    return CHART_BOTTOM_Y - share * (CHART_BOTTOM_Y - CHART_TOP_Y);
}

std::string table_balance_chart(const EnemyTable& table, const EnemyTable* before, const TableField& field,
                                const std::vector<BalanceOutlier>& outliers) {
    const ChartScale scale = table_chart_scale(table, before, field);
    std::set<int> standing_out;
    for (const BalanceOutlier& o : outliers) standing_out.insert(o.record);
    std::string svg = "<svg class=\"chart\" viewBox=\"0 0 " + svg_number(CHART_WIDTH) + " " + svg_number(CHART_HEIGHT) +
                      "\" role=\"img\" data-field=\"" + std::string(field.key) + "\" data-scale=\"" +
                      (scale.log ? "log" : "linear") + "\" data-low=\"" + svg_number(scale.low) + "\" data-high=\"" +
                      svg_number(scale.high) + "\" data-top=\"" + svg_number(CHART_TOP_Y) + "\" data-bottom=\"" +
                      svg_number(CHART_BOTTOM_Y) + "\"><title>" + html_text(field.heading) + " by level</title>";
    draw_frame(scale, &svg);
    // The old medians go first, so that where the two coincide the current bar covers the old one.
    if (before != nullptr) draw_medians(*before, scale, field, "median was", &svg);
    draw_medians(table, scale, field, "median", &svg);
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r)
        if (before != nullptr && enemy_number((*before)[static_cast<size_t>(r)], field.number) !=
                                     enemy_number(table[static_cast<size_t>(r)], field.number))
            draw_was(table, *before, scale, field, r, &svg);
    // A pass of its own after all the old values: no hollow point or joining line can then hide a
    // current point.
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r)
        draw_point(table, before, scale, field, r, standing_out.contains(r), &svg);
    return svg + "</svg>";
}
