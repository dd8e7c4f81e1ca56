// The monster table's file image: field access on the 239-byte records and the texts' NUL
// terminators. The load is in enemy_file_load.cpp, the save in enemy_file_save.cpp.
//
// Numbers are read and written byte by byte as little-endian, so the table means the same on
// any host; a record is only ever touched inside its own 239 bytes.
#include "data/enemy_file.h"

#include <algorithm>
#include <cstring>


namespace {

constexpr EnemyTextField TEXT_FIELDS[] = {EnemyTextField::name, EnemyTextField::weapon,
                                          EnemyTextField::death_saying};

// The characters of a text that the screen and the fields see: never more than its limit,
// which is below the area's capacity, so a NUL after them always fits in the area.
int visible_length(const EnemyRecord& record, EnemyTextField field) {
    return std::min<int>(enemy_text_length(record, field), enemy_text_layout(field).limit);
}

}  // namespace

uint8_t enemy_text_length(const EnemyRecord& record, EnemyTextField field) {
    return record.bytes[static_cast<size_t>(enemy_text_layout(field).offset)];
}

void enemy_text_copy(const EnemyRecord& record, EnemyTextField field, char* out) {
    const int length = visible_length(record, field);
    const uint8_t* characters = record.bytes.data() + enemy_text_layout(field).offset + 1;
    std::memcpy(out, characters, static_cast<size_t>(length));
    out[length] = '\0';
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
        for (EnemyTextField field : TEXT_FIELDS) {
            const EnemyTextLayout layout = enemy_text_layout(field);
            const int length = enemy_text_length(record, field);
            // An over-long text gets no terminator: its length covers the area, perhaps more,
            // and every byte it covers goes back to the file as it came.
            if (length <= layout.limit) record.bytes[static_cast<size_t>(layout.offset + 1 + length)] = 0;
        }
    }
}
