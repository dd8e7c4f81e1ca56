#include <gtest/gtest.h>

#include <string>

#include "data/enemy_file_internal.h"

namespace {

TEST(EnemyCrc32, KnownCheckValue) {
    const std::string text = "123456789";
    EXPECT_EQ(enemy_crc32(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0xCBF43926u);
    EXPECT_EQ(enemy_crc32(nullptr, 0), 0u);
}

}  // namespace
