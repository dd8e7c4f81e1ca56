// The journal's own CRC-32 against zlib's, which only this test links (zlib1g-dev, a test
// dependency of the POSIX build; the programs need no zlib).
#include <zlib.h>

#include <gtest/gtest.h>

#include <vector>

#include "data/enemy_file_internal.h"

namespace {

uint32_t zlib_crc(const std::vector<uint8_t>& bytes) {
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

TEST(EnemyCrc32, TableDrivenEqualsZlibOnManyInputs) {
    // Lengths around the table's size and beyond, every byte value, a fixed pseudo-random fill.
    uint32_t state = 0x1234567u;
    for (size_t length : {size_t{1}, size_t{2}, size_t{3}, size_t{255}, size_t{256}, size_t{1000},
                          size_t{ENEMY_FILE_BYTES}, size_t{ENEMY_FILE_BYTES + 100}}) {
        std::vector<uint8_t> bytes(length);
        for (uint8_t& b : bytes) {
            state = state * 1103515245u + 12345u;
            b = static_cast<uint8_t>(state >> 16);
        }
        EXPECT_EQ(enemy_crc32(bytes.data(), bytes.size()), zlib_crc(bytes)) << length;
    }
    std::vector<uint8_t> every(256);
    for (int i = 0; i < 256; ++i) every[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    EXPECT_EQ(enemy_crc32(every.data(), every.size()), zlib_crc(every));
}

}  // namespace
