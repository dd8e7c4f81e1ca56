// The monster table's file image: field access on the 239-byte records, through the fields'
// table (enemy_fields.h), and the texts' NUL terminators. The load is in enemy_file_load.cpp, the save in
// enemy_file_save.cpp.
//
// Numbers are read and written byte by byte as little-endian, so the table means the same on
// any host; a record is only ever touched inside its own 239 bytes.
#include "data/enemy_file.h"

#include <algorithm>
#include <cstring>

uint8_t enemy_text_length(const EnemyRecord& record, EnemyTextField field) {
    return record.bytes[static_cast<size_t>(enemy_text_layout(field).offset)];
}

std::string_view enemy_text_bytes(const EnemyRecord& record, EnemyTextField field) {
    const EnemyTextLayout layout = enemy_text_layout(field);
    const int stored = std::min<int>(enemy_text_length(record, field), layout.capacity);
    return {reinterpret_cast<const char*>(record.bytes.data()) + layout.offset + 1, static_cast<size_t>(stored)};
}

void enemy_text_copy(const EnemyRecord& record, EnemyTextField field, char* out) {
    // What the screen and the fields see is never more than the limit, which is below the
    // area's capacity, so a NUL after it always fits in the area.
    const std::string_view shown =
        enemy_text_bytes(record, field).substr(0, static_cast<size_t>(enemy_text_layout(field).limit));
    std::memcpy(out, shown.data(), shown.size());
    out[shown.size()] = '\0';
}

int32_t enemy_number(const EnemyRecord& record, EnemyNumberField field) {
    const uint8_t* p = record.bytes.data() + enemy_number_offset(field);
    const uint32_t u = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    return static_cast<int32_t>(u);  // two's complement, defined since C++20
}

void enemy_file_store_number(EnemyRecord* record, EnemyNumberField field, int32_t value) {
    uint8_t* p = record->bytes.data() + enemy_number_offset(field);
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

void enemy_file_store_text(EnemyRecord* record, EnemyTextField field, const char* text) {
    const EnemyTextLayout layout = enemy_text_layout(field);
    // The fields hand over at most `limit` characters; a longer string is cut there rather than
    // run into the next field.
    const size_t length = strnlen(text, static_cast<size_t>(layout.limit));
    uint8_t* area = record->bytes.data() + layout.offset + 1;
    std::memcpy(area, text, length);
    area[length] = 0;
    record->bytes[static_cast<size_t>(layout.offset)] = static_cast<uint8_t>(length);
}

void enemy_file_terminate_texts(EnemyTable* table) {
    for (EnemyRecord& record : *table) {
        for (const EnemyField& field : ENEMY_FIELDS) {
            if (!field.is_text) continue;
            const int length = record.bytes[static_cast<size_t>(field.offset)];
            // An over-long text gets no terminator: its length covers the area, perhaps more,
            // and every byte it covers goes back to the file as it came.
            if (length <= field.limit) record.bytes[static_cast<size_t>(field.offset + 1 + length)] = 0;
        }
    }
}
