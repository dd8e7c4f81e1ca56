// The columns of vesk-table's formats: a record's number, level and monster, then its seven
// fields in the order the editor's keys 1 to 7 edit them. One list, so that the CSV header, the
// JSON keys, the listing and the checks name the fields alike.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "data/enemy_file.h"

struct TableField {
    std::string_view key;      // CSV column and JSON key
    std::string_view heading;  // column heading of the listing
    bool is_text;
    EnemyTextField text;       // when is_text
    EnemyNumberField number;   // otherwise
};

inline constexpr int TABLE_FIELD_COUNT = 7;
inline constexpr std::array<TableField, TABLE_FIELD_COUNT> TABLE_FIELDS = {{
    {"name", "Name", true, EnemyTextField::name, {}},
    {"strength", "Strength", false, {}, EnemyNumberField::strength},
    {"gold", "Gold", false, {}, EnemyNumberField::gold},
    {"weapon", "Weapon", true, EnemyTextField::weapon, {}},
    {"experience", "Experience", false, {}, EnemyNumberField::experience},
    {"hit_points", "Hit points", false, {}, EnemyNumberField::hit_points},
    {"death_saying", "Death saying", true, EnemyTextField::death_saying, {}},
}};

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

// The text's bytes as stored: as many as its length byte says, as far as the field's
// character area reaches (a length byte past the area does not reach into the next field).
inline std::string_view table_text_bytes(const EnemyRecord& record, EnemyTextField field) {
    const EnemyTextLayout layout = enemy_text_layout(field);
    const int length = record.bytes[static_cast<size_t>(layout.offset)];
    const int shown = length < layout.capacity ? length : layout.capacity;
    return {reinterpret_cast<const char*>(record.bytes.data()) + layout.offset + 1,
            static_cast<size_t>(shown)};
}

// Where a field's bytes lie in its record: the length byte and the whole area of a text, the
// four bytes of a number. The seven ranges cover the record's 239 bytes.
struct ByteRange {
    int offset;
    int size;
};
constexpr ByteRange table_field_bytes(const TableField& field) {
    if (!field.is_text) return {enemy_number_offset(field.number), 4};
    const EnemyTextLayout layout = enemy_text_layout(field.text);
    return {layout.offset, 1 + layout.capacity};
}
