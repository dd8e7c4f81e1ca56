/*
 * Lays the table out in two passes, since a column's width is known only when all its cells are.
 * make_columns turns the chosen records into text, column by column, and measures the widest cell;
 * table_list then goes row by row across the columns, padding through append_cell. The columns
 * must hold equally many cells, as the row count is taken from the first.
 */
#include "tools/table/table_list.h"

#include <algorithm>
#include <vector>

#include "tools/table/table_fields.h"
#include "tools/table/table_text.h"

namespace {

constexpr const char* PLACE_HEADINGS[] = {"Record", "Level", "Monster"};

struct Column {
    std::vector<std::string> cells;  // the heading first
    bool right = false;
    int width = 0;
};

// A level that matches no record leaves the headings alone. Widths are measured after the filter,
// so one level may be set narrower than the whole table.
std::vector<Column> make_columns(const EnemyTable& table, int level) {
    std::vector<Column> columns(TABLE_COLUMN_COUNT);
    for (int c = 0; c < TABLE_COLUMN_COUNT; ++c) {
        Column& column = columns[static_cast<size_t>(c)];
        // Columns 0 to 2 are the place and the rest the fields, so column 3 is TABLE_FIELDS[0].
        column.cells.emplace_back(c < 3 ? PLACE_HEADINGS[c] : TABLE_FIELDS[static_cast<size_t>(c - 3)].heading);
        column.right = c < 3 || !TABLE_FIELDS[static_cast<size_t>(c - 3)].is_text;
    }
    for (int i = 0; i < ENEMY_RECORD_COUNT; ++i) {
        const RecordPlace place = table_record_place(i);
        if (level != 0 && place.level != level) continue;
        const EnemyRecord& record = table[static_cast<size_t>(i)];
        columns[0].cells.push_back(std::to_string(place.record));
        columns[1].cells.push_back(std::to_string(place.level));
        columns[2].cells.push_back(std::to_string(place.monster));
        for (int f = 0; f < TABLE_FIELD_COUNT; ++f) {
            const TableField& field = TABLE_FIELDS[static_cast<size_t>(f)];
            columns[static_cast<size_t>(3 + f)].cells.push_back(
                field.is_text ? table_text_to_utf8(enemy_text_bytes(record, field.text))
                              : std::to_string(enemy_number(record, field.number)));
        }
    }
    for (Column& column : columns)
        for (const std::string& cell : column.cells) column.width = std::max(column.width, table_utf8_length(cell));
    return columns;
}

void append_cell(std::string* line, const std::string& cell, const Column& column, bool last) {
    // Not negative, as width is the maximum over these cells by the same count. "7" under "Record"
    // gets at least 5 spaces before it.
    const auto pad = static_cast<size_t>(column.width - table_utf8_length(cell));
    if (column.right) line->append(pad, ' ');
    *line += cell;
    if (!column.right && !last) line->append(pad, ' ');
}

}  // namespace

std::string table_list(const EnemyTable& table, int level) {
    const std::vector<Column> columns = make_columns(table, level);
    std::string out;
    for (size_t row = 0; row < columns[0].cells.size(); ++row) {
        std::string line;
        for (size_t c = 0; c < columns.size(); ++c) {
            if (c > 0) line += "  ";
            append_cell(&line, columns[c].cells[row], columns[c], c + 1 == columns.size());
        }
        // An empty last cell would leave the padding of the one before it.
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}
