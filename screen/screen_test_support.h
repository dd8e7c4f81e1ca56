// Test support for the screen library and the palette effects: a started headless PC, a
// TextScreen built on it, and ways to read cells of a page as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "testing/headless_console.h"
#include "screen/pc/machine.h"
#include "screen/pc/pc.h"
#include "screen/text_screen.h"

namespace screen_test {

// A started machine without a screen object, for tests that set the PC up before building one.
class MachineFixture : public ::testing::Test {
protected:
    HeadlessConsole console;
    void SetUp() override { pc_machine_start(&console); }
    void TearDown() override { pc_machine_stop(); }
};

// A started machine and a TextScreen built on it, writing to page 0 from the top left corner.
class ScreenFixture : public MachineFixture {
protected:
    TextScreen screen;
    TextScreen* s = &screen;

    void SetUp() override {
        MachineFixture::SetUp();
        ASSERT_EQ(screen_construct(&screen), &screen);
    }
    void TearDown() override {
        screen_destroy(&screen, 0);
        MachineFixture::TearDown();
    }
};

// The byte offset of 1-based column `c`, row `r`.
inline int offset_of(int c, int r) { return 2 * ((r - 1) * 80 + (c - 1)); }

inline uint8_t char_at(const uint8_t* base, int c, int r) { return base[offset_of(c, r)]; }
inline uint8_t attr_at(const uint8_t* base, int c, int r) { return base[offset_of(c, r) + 1]; }
inline uint8_t page_char(int c, int r) { return char_at(pc_text_page(0), c, r); }
inline uint8_t page_attr(int c, int r) { return attr_at(pc_text_page(0), c, r); }

// `count` characters of row `r` of page 0 from column `c`.
inline std::string page_text(int c, int r, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>(page_char(c + i, r));
    return text;
}

// Row `r` of page 0 with its trailing blanks dropped.
inline std::string page_row(int r) {
    std::string text = page_text(1, r, 80);
    return text.erase(text.find_last_not_of(' ') + 1);
}

// Writes `text` at column `c`, row `r` of page 0 in `attr`, straight into memory.
inline void poke_text(int c, int r, const std::string& text, uint8_t attr = 0x07) {
    uint8_t* page = pc_text_page(0);
    for (size_t i = 0; i < text.size(); ++i) {
        page[offset_of(c, r) + 2 * static_cast<int>(i)] = static_cast<uint8_t>(text[i]);
        page[offset_of(c, r) + 2 * static_cast<int>(i) + 1] = attr;
    }
}

inline PcCursorInfo bios_cursor(int page = 0) {
    return pc_video_read_cursor(static_cast<uint8_t>(page));
}

}  // namespace screen_test
