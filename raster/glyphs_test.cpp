/*
 * Checks the built glyph table for properties the pixel drawing and its tests lean on: which
 * glyphs are blank, that the others differ, and the exact shape of blocks and lines.
 */
#include "raster/glyphs.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <vector>

namespace {

// Counts the set pixels over all 16 rows.
int lit(uint8_t byte) {
    int n = 0;
    for (uint8_t row : CP437_GLYPHS[byte]) n += std::popcount(row);
    return n;
}

TEST(Glyphs, BlanksAreEmptyAndEveryOtherByteDrawsSomething) {
    for (int byte = 0; byte < 256; ++byte) {
        const bool blank = byte == 0x00 || byte == 0x20 || byte == 0xFF;
        if (blank)
            EXPECT_EQ(lit(static_cast<uint8_t>(byte)), 0) << byte;
        else
            EXPECT_GT(lit(static_cast<uint8_t>(byte)), 0) << byte;
    }
}

TEST(Glyphs, EachByteHasItsOwnGlyph) {
    std::set<std::vector<uint8_t>> seen;
    for (int byte = 0; byte < 256; ++byte) {
        // The three blanks are identical, so they would fail as duplicates.
        if (byte == 0x00 || byte == 0x20 || byte == 0xFF) continue;
        const uint8_t* rows = CP437_GLYPHS[byte];
        // insert reports false in second when an equal glyph is already in the set.
        EXPECT_TRUE(seen.insert(std::vector<uint8_t>(rows, rows + 16)).second) << byte;
    }
}

TEST(Glyphs, TheBlocksAndLinesOfCodePage437) {
    for (int line = 0; line < 16; ++line) {
        EXPECT_EQ(CP437_GLYPHS[0xDB][line], 0xFF);                     // full block
        EXPECT_EQ(CP437_GLYPHS[0xDD][line], 0xF0);                     // left half block
        EXPECT_EQ(CP437_GLYPHS[0xDE][line], 0x0F);                     // right half block
        EXPECT_EQ(CP437_GLYPHS[0xDC][line], line >= 8 ? 0xFF : 0x00);  // lower half block
    }
    // A horizontal line reaches both sides of the cell, a vertical one neither.
    int full_rows = 0;
    for (uint8_t row : CP437_GLYPHS[0xC4]) full_rows += row == 0xFF;
    EXPECT_GE(full_rows, 1);
    // Mask 81h covers the leftmost and rightmost pixels.
    for (uint8_t row : CP437_GLYPHS[0xB3]) EXPECT_EQ(row & 0x81, 0);
}

}  // namespace
