// Test support for the entry fields: a started headless PC with the global screen built and
// placed where the editor starts its fields, and checks of the field's cells (read through
// testing/cells.h, at 0-based columns and rows).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "pc/machine.h"
#include "pc/pc.h"
#include "screen/keyboard.h"
#include "screen/pc_session.h"
#include "screen/text_screen.h"
#include "testing/cells.h"
#include "testing/headless_console.h"

namespace entry_test {

inline constexpr const char* FILL = "@15@.";
inline constexpr uint8_t TEXT_ATTR = 0x1F;
inline constexpr uint8_t FILL_ATTR = 0x15;
inline constexpr int START_COLUMN = 15;  // 1-based, as the editor's name field
inline constexpr int START_ROW = 10;

class EntryFixture : public ::testing::Test {
protected:
    HeadlessConsole console;

    void SetUp() override {
        session_.emplace(&console);
        screen_goto(&g_screen, START_COLUMN, START_ROW);
        screen_set_attr(&g_screen, TEXT_ATTR);
    }
    void TearDown() override { session_.reset(); }

    void push_keys(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) console.push_keycode(k);
    }
    void push_keys(const std::vector<KeyCode>& keys) {
        for (KeyCode k : keys) console.push_keycode(k);
    }

    // The field's cells show `text` in the caller's colour and the fill after it, up to
    // `width` cells; the cell after the field is untouched.
    static void expect_field_shows(const std::string& text, int width) {
        const int row = START_ROW - 1;
        for (int i = 0; i < width; ++i) {
            const int column = START_COLUMN - 1 + i;
            if (i < static_cast<int>(text.size())) {
                EXPECT_EQ(page_char(column, row), static_cast<uint8_t>(text[i])) << "cell " << i;
                EXPECT_EQ(page_attr(column, row), TEXT_ATTR) << "cell " << i;
            } else {
                EXPECT_EQ(page_char(column, row), '.') << "cell " << i;
                EXPECT_EQ(page_attr(column, row), FILL_ATTR) << "cell " << i;
            }
        }
        EXPECT_EQ(page_attr(START_COLUMN - 1 + width, row), 0x07) << "the cell after the field";
    }

    // The screen cursor, the BIOS cursor and the shape the field returns with.
    static void expect_cursor_at(int index) {
        EXPECT_EQ(screen_where_x(&g_screen), START_COLUMN + index);
        EXPECT_EQ(screen_where_y(&g_screen), START_ROW);
        const PcCursorInfo bios = pc_video_read_cursor(0);
        EXPECT_EQ(bios.column, START_COLUMN - 1 + index);
        EXPECT_EQ(bios.row, START_ROW - 1);
        EXPECT_EQ(bios.start_line, 7);
        EXPECT_EQ(bios.end_line, 8);
        EXPECT_EQ(g_screen.attribute, TEXT_ATTR);
    }

private:
    std::optional<PcSession> session_;
};

}  // namespace entry_test
