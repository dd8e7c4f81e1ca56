/*
 * Words a record's place and a field's value for the reports; a text goes through UTF-8 first and
 * is escaped afterwards, so Say "hi" becomes "Say \"hi\"".
 */
#include "tools/table/table_describe.h"

#include "tools/table/table_text.h"

std::string table_record_name(int index) {
    const RecordPlace place = table_record_place(index);
    return "record " + std::to_string(place.record) + " (level " + std::to_string(place.level) + ", monster " +
           std::to_string(place.monster) + ")";
}

std::string table_field_value(const EnemyRecord& record, const TableField& field) {
    if (!field.is_text) return std::to_string(enemy_number(record, field.number));
    std::string quoted = "\"";
    // Going byte by byte is enough, since no multi-byte UTF-8 sequence contains a quote or
    // backslash byte.
    for (char c : table_text_to_utf8(enemy_text_bytes(record, field.text))) {
        if (c == '"' || c == '\\') quoted.push_back('\\');
        quoted.push_back(c);
    }
    return quoted + "\"";
}
