// Monster table file images for tests, written and read by hand, independently of the data
// file layer: each field's byte offset in its record, texts (length byte and characters) and
// little-endian numbers put and got at (record, offset) of an image, whole images built record
// by record from invented monsters (the one builder of the sample tables of the data file
// layer's, the editor's and the end-to-end tests; vesk-table's tests edit the sample maker's
// table with the same helpers), and images read from and written to files whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "data/enemy_file.h"

namespace enemy_file_image {

using Bytes = std::vector<uint8_t>;

// Each field's offset in its record.
inline constexpr int NAME_AT = 0, STRENGTH_AT = 61, GOLD_AT = 65, WEAPON_AT = 69;
inline constexpr int EXPERIENCE_AT = 130, HIT_POINTS_AT = 134, SAYING_AT = 138;

// The index in an image of byte `offset` of record `record`.
inline size_t byte_at(int record, int offset) { return static_cast<size_t>(record * ENEMY_RECORD_SIZE + offset); }

// A text at `offset` of record `record`: its length byte, then its characters (no NUL).
inline void put_text(Bytes& image, int record, int offset, std::string_view text) {
    const size_t at = byte_at(record, offset);
    image[at] = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i) image[at + 1 + i] = static_cast<uint8_t>(text[i]);
}

inline void put_number(Bytes& image, int record, int offset, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) image[byte_at(record, offset + i)] = static_cast<uint8_t>(u >> (8 * i));
}

// The characters the length byte covers.
inline std::string get_text(const Bytes& image, int record, int offset) {
    const size_t at = byte_at(record, offset);
    return std::string(reinterpret_cast<const char*>(&image[at + 1]), image[at]);
}

inline int32_t get_number(const Bytes& image, int record, int offset) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(image[byte_at(record, offset + i)]) << (8 * i);
    return static_cast<int32_t>(u);
}

// What one record of a built image holds, field by field.
struct MonsterFields {
    std::string name;
    int32_t strength = 0;
    int32_t gold = 0;
    std::string weapon;
    int32_t experience = 0;
    int32_t hit_points = 0;
    std::string saying;
};

inline void put_monster(Bytes& image, int record, const MonsterFields& m) {
    put_text(image, record, NAME_AT, m.name);
    put_number(image, record, STRENGTH_AT, m.strength);
    put_number(image, record, GOLD_AT, m.gold);
    put_text(image, record, WEAPON_AT, m.weapon);
    put_number(image, record, EXPERIENCE_AT, m.experience);
    put_number(image, record, HIT_POINTS_AT, m.hit_points);
    put_text(image, record, SAYING_AT, m.saying);
}

// An image of `size` bytes, each first set to `unused`, whose whole records hold the fields
// `monster` gives for their index. Each test folder keeps its own monsters (their texts and
// numbers are what its tests expect to see); with `unused` other than 0 no text area holds a
// terminator, so a test sees every byte that a save writes there.
inline Bytes build_image(const std::function<MonsterFields(int)>& monster, uint8_t unused = 0,
                         size_t size = ENEMY_FILE_BYTES) {
    Bytes image(size, unused);
    for (int r = 0; r < ENEMY_RECORD_COUNT && byte_at(r + 1, 0) <= size; ++r) put_monster(image, r, monster(r));
    return image;
}

inline Bytes table_bytes(const EnemyTable& table) {
    const auto* p = reinterpret_cast<const uint8_t*>(table.data());
    return Bytes(p, p + ENEMY_FILE_BYTES);
}

inline Bytes record_bytes(const EnemyRecord& record) { return Bytes(record.bytes.begin(), record.bytes.end()); }

inline void write_file(const Bytes& image, const std::filesystem::path& path = ENEMY_FILE_NAME) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

// Empty when there is no such file.
inline Bytes read_file(const std::filesystem::path& path = ENEMY_FILE_NAME) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace enemy_file_image
