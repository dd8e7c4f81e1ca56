/*
 * Each format is made by walking the records in index order and, within a record, TABLE_FIELDS in
 * column order, so the outputs agree on order and names. Rows and JSON objects start with the
 * record's place, while the line format puts it in a name before each field. Texts are turned into
 * UTF-8 on the way out, and only the delimited rows can carry the spreadsheet mark. The overloads
 * of table_export choose the writer, and nothing here changes the table.
 */
#include "tools/table/table_export.h"

#include <nlohmann/json.hpp>

#include <vector>

#include "tools/table/table_describe.h"
#include "tools/table/table_fields.h"
#include "tools/table/table_spreadsheet.h"
#include "tools/table/table_text.h"

namespace {

std::string field_text(const EnemyRecord& record, const TableField& field, bool spreadsheet_safe) {
    // Numbers return before the mark is considered, so a negative one stays a plain decimal even
    // when `spreadsheet_safe` is set.
    if (!field.is_text) return std::to_string(enemy_number(record, field.number));
    const std::string text = table_text_to_utf8(enemy_text_bytes(record, field.text));
    return spreadsheet_safe ? table_spreadsheet_mark(text) : text;
}

}  // namespace

std::string table_export_rows(const EnemyTable& table, CsvDialect dialect, bool spreadsheet_safe) {
    std::vector<std::string> row;
    for (int c = 0; c < TABLE_COLUMN_COUNT; ++c) row.emplace_back(table_column_key(c));
    std::string out = csv_write_row(row, dialect);
    for (int i = 0; i < ENEMY_RECORD_COUNT; ++i) {
        const RecordPlace place = table_record_place(i);
        // Assigning drops the previous record's cells. The three places must come in the order of
        // table_column_key, or the values would stand under the wrong headings: index 11 gives 12,
        // 2, 1.
        row = {std::to_string(place.record), std::to_string(place.level), std::to_string(place.monster)};
        for (const TableField& field : TABLE_FIELDS)
            row.push_back(field_text(table[static_cast<size_t>(i)], field, spreadsheet_safe));
        out += csv_write_row(row, dialect);
    }
    return out;
}

std::string table_export_csv(const EnemyTable& table) { return table_export_rows(table, CSV_DIALECT); }

std::string table_export_json(const EnemyTable& table) {
    // ordered_json keeps the keys in the order they are set: the column order.
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (int i = 0; i < ENEMY_RECORD_COUNT; ++i) {
        const EnemyRecord& record = table[static_cast<size_t>(i)];
        const RecordPlace place = table_record_place(i);
        // Declared inside the loop because it is moved into the array at the end of each turn.
        nlohmann::ordered_json object;
        object[std::string(RECORD_KEY)] = place.record;
        object[std::string(LEVEL_KEY)] = place.level;
        object[std::string(MONSTER_KEY)] = place.monster;
        for (const TableField& field : TABLE_FIELDS) {
            if (field.is_text)
                object[std::string(field.key)] = table_text_to_utf8(enemy_text_bytes(record, field.text));
            else
                object[std::string(field.key)] = enemy_number(record, field.number);
        }
        records.push_back(std::move(object));
    }
    // dump throws on a string that is not UTF-8, so the texts have to be converted before they are
    // stored.
    return records.dump(2) + "\n";
}

std::string table_export_lines(const EnemyTable& table) {
    std::string out;
    for (int i = 0; i < ENEMY_RECORD_COUNT; ++i)
        for (const TableField& field : TABLE_FIELDS)
            out += table_record_name(i) + " " + std::string(field.key) + ": " +
                   table_field_value(table[static_cast<size_t>(i)], field) + "\n";
    return out;
}

std::string table_export(const EnemyTable& table, const ExportOptions& options) {
    // CSV alone leaves the switch, to use the caller's delimiter; TSV has its own dialect. JSON
    // and lines ignore both the delimiter and `spreadsheet_safe`.
    switch (options.format) {
    case TableFormat::json: return table_export_json(table);
    case TableFormat::lines: return table_export_lines(table);
    case TableFormat::tsv: return table_export_rows(table, TSV_DIALECT, options.spreadsheet_safe);
    case TableFormat::csv: break;
    }
    return table_export_rows(table, {options.delimiter, false}, options.spreadsheet_safe);
}

std::string table_export(const EnemyTable& table, TableFormat format) {
    return table_export(table, ExportOptions{format});
}
