// VENEMY.DAT: 131 records of 239 bytes from offset 0, numbers little-endian.
//
//   offset  width  field
//   0       1+60   name (length byte, characters)
//   61      4      strength
//   65      4      gold
//   69      1+60   weapon
//   130     4      experience
//   134     4      hit_points
//   138     1+100  death_saying
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

inline constexpr int ENEMY_RECORD_COUNT = 131;
inline constexpr int ENEMY_RECORD_SIZE = 239;
inline constexpr int ENEMY_FILE_BYTES = ENEMY_RECORD_COUNT * ENEMY_RECORD_SIZE;  // 31,309
inline constexpr int LEVEL_COUNT = 12;
inline constexpr int MONSTERS_PER_LEVEL = 11;
inline constexpr int NAME_TEXT_LIMIT = 51;
inline constexpr int WEAPON_TEXT_LIMIT = 51;
inline constexpr int SAYING_TEXT_LIMIT = 85;
inline constexpr const char* ENEMY_FILE_NAME = "VENEMY.DAT";

inline constexpr int ENEMY_FILE_OPEN_ERROR = 10;
inline constexpr int ENEMY_FILE_DATA_ERROR = 15;

enum class EnemyTextField { name, weapon, death_saying };
enum class EnemyNumberField { strength, gold, experience, hit_points };

// The record is its file image, byte for byte.
struct EnemyRecord {
    std::array<uint8_t, ENEMY_RECORD_SIZE> bytes{};
};
static_assert(sizeof(EnemyRecord) == ENEMY_RECORD_SIZE);

using EnemyTable = std::array<EnemyRecord, ENEMY_RECORD_COUNT>;
static_assert(sizeof(EnemyTable) == ENEMY_FILE_BYTES);

// Field layout.
struct EnemyTextLayout {
    int offset;    // of the length byte
    int capacity;  // of the character area
    int limit;     // characters shown and edited
};
constexpr EnemyTextLayout enemy_text_layout(EnemyTextField field) {
    switch (field) {
    case EnemyTextField::name: return {0, 60, NAME_TEXT_LIMIT};
    case EnemyTextField::weapon: return {69, 60, WEAPON_TEXT_LIMIT};
    case EnemyTextField::death_saying: return {138, 100, SAYING_TEXT_LIMIT};
    }
    return {0, 60, NAME_TEXT_LIMIT};
}
constexpr int enemy_number_offset(EnemyNumberField field) {
    switch (field) {
    case EnemyNumberField::strength: return 61;
    case EnemyNumberField::gold: return 65;
    case EnemyNumberField::experience: return 130;
    case EnemyNumberField::hit_points: return 134;
    }
    return 61;
}

constexpr int enemy_file_record_index(int level, int monster) {
    return level * MONSTERS_PER_LEVEL + monster;
}

uint8_t enemy_text_length(const EnemyRecord& record, EnemyTextField field);
// The text as the screen and the fields use it: its first min(length, limit) characters,
// NUL-terminated, copied into `out` (room for limit + 1 bytes).
void enemy_text_copy(const EnemyRecord& record, EnemyTextField field, char* out);
int32_t enemy_number(const EnemyRecord& record, EnemyNumberField field);

FILE* enemy_file_open();
bool enemy_file_read_table(FILE* file, EnemyTable* table);
void enemy_file_terminate_texts(EnemyTable* table);
void enemy_file_store_text(EnemyRecord* record, EnemyTextField field, const char* text);
void enemy_file_store_number(EnemyRecord* record, EnemyNumberField field, int32_t value);
bool enemy_file_save(const EnemyTable* table);
