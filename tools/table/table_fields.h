// The columns of vesk-table's formats: a record's number, level and monster, then its seven
// fields in the order the editor's keys 1 to 7 edit them. The fields are the data file layer's
// one table (data/enemy_fields.h), whose rows name each field's column and heading, so that the
// CSV header, the JSON keys, the listing, the checks, the mods and the report name the fields
// alike: a new column is a new row there.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "data/enemy_file.h"

// A field as the tool sees it: key (CSV column, JSON key), heading (the listing's), is_text, and
// the text or number it is.
using TableField = EnemyField;

inline constexpr int TABLE_FIELD_COUNT = ENEMY_FIELD_COUNT;
inline constexpr const std::array<TableField, TABLE_FIELD_COUNT>& TABLE_FIELDS = ENEMY_FIELDS;

// The three columns that say which record a row is, before the fields.
inline constexpr std::string_view RECORD_KEY = "record";
inline constexpr std::string_view LEVEL_KEY = "level";
inline constexpr std::string_view MONSTER_KEY = "monster";
inline constexpr int TABLE_COLUMN_COUNT = 3 + TABLE_FIELD_COUNT;

// Column `i` of a row: record, level, monster, then the fields.
constexpr std::string_view table_column_key(int i) {
    if (i == 0) return RECORD_KEY;
    if (i == 1) return LEVEL_KEY;
    if (i == 2) return MONSTER_KEY;
    return TABLE_FIELDS[static_cast<size_t>(i - 3)].key;
}

// Record number (1-131), level (1-12) and monster (1-11) of the record at `index` (0-130),
// as the editor's main screen counts them.
struct RecordPlace {
    int record;
    int level;
    int monster;
};
constexpr RecordPlace table_record_place(int index) {
    return {index + 1, index / MONSTERS_PER_LEVEL + 1, index % MONSTERS_PER_LEVEL + 1};
}

// Where a field's bytes lie in its record: the length byte and the whole area of a text, the
// four bytes of a number. The seven ranges cover the record's 239 bytes.
struct ByteRange {
    int offset;
    int size;
};
constexpr ByteRange table_field_bytes(const TableField& field) { return {field.offset, field.size}; }
