// The journal's CRC-32 on every system and in the page: a table of remainders made at compile
// time, so that the programs need no checksum library.
#include <array>

#include "data/enemy_file_internal.h"

namespace {

constexpr std::array<uint32_t, 256> make_remainders() {
    std::array<uint32_t, 256> table{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t r = byte;
        for (int bit = 0; bit < 8; ++bit) r = (r & 1) != 0 ? (r >> 1) ^ 0xEDB88320u : r >> 1;
        table[byte] = r;
    }
    return table;
}

constexpr std::array<uint32_t, 256> REMAINDERS = make_remainders();

}  // namespace

uint32_t enemy_crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = REMAINDERS[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}
