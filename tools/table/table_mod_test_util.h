// Random tables and random edits for the mods' property tests, from a seeded generator so that
// every run sees the same ones.
#pragma once

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "data/enemy_file.h"
#include "tools/table/table_fields.h"

namespace mod_test {

using Field = std::pair<int, int>;  // record index, index in TABLE_FIELDS

inline int32_t random_number(std::mt19937& rng) {
    switch (rng() % 4) {
    case 0: return std::numeric_limits<int32_t>::min() + static_cast<int32_t>(rng() % 3);
    case 1: return std::numeric_limits<int32_t>::max() - static_cast<int32_t>(rng() % 3);
    case 2: return static_cast<int32_t>(rng() % 2001) - 1000;
    default: return static_cast<int32_t>(rng());
    }
}

// Any bytes, NUL and the glyphs of the control bytes among them, up to the editor's limit.
inline std::string random_text(std::mt19937& rng, EnemyTextField field) {
    std::string text(rng() % (enemy_text_layout(field).limit + 1), '\0');
    for (char& c : text) c = static_cast<char>(rng() % 256);
    return text;
}

// As the editor stores a text: its characters, a NUL, its length; the rest of the area kept.
inline void editor_store(EnemyRecord* record, EnemyTextField field, const std::string& text) {
    const EnemyTextLayout layout = enemy_text_layout(field);
    uint8_t* area = record->bytes.data() + layout.offset + 1;
    std::memcpy(area, text.data(), text.size());
    area[text.size()] = 0;
    record->bytes[static_cast<size_t>(layout.offset)] = static_cast<uint8_t>(text.size());
}

inline void random_value(std::mt19937& rng, EnemyRecord* record, const TableField& field) {
    if (field.is_text)
        editor_store(record, field.text, random_text(rng, field.text));
    else
        enemy_file_store_number(record, field.number, random_number(rng));
}

// A table whose every area holds nothing after its text: random texts and numbers stored on
// zeros.
inline std::unique_ptr<EnemyTable> random_table(std::mt19937& rng) {
    auto table = std::make_unique<EnemyTable>();
    for (EnemyRecord& record : *table)
        for (const TableField& field : TABLE_FIELDS) random_value(rng, &record, field);
    return table;
}

// Up to `count` fields set to random values the editor's way, each once, none of `avoid`; the
// fields set.
inline std::set<Field> random_edits(std::mt19937& rng, EnemyTable* table, int count,
                                    const std::set<Field>& avoid = {}) {
    std::set<Field> edited;
    for (int i = 0; i < count; ++i) {
        const Field at{static_cast<int>(rng() % ENEMY_RECORD_COUNT), static_cast<int>(rng() % TABLE_FIELD_COUNT)};
        if (avoid.contains(at) || edited.contains(at)) continue;
        random_value(rng, &(*table)[static_cast<size_t>(at.first)], TABLE_FIELDS[static_cast<size_t>(at.second)]);
        edited.insert(at);
    }
    return edited;
}

inline bool same_bytes(const EnemyTable& a, const EnemyTable& b) {
    return std::memcmp(a.data(), b.data(), sizeof(EnemyTable)) == 0;
}

}  // namespace mod_test
