// Test support for the box tests: a started headless PC with a patterned page 0, the boxes
// the tests draw, and ways to look at frames (cells through testing/cells.h, 0-based).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "boxes/popup_box.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "testing/cells.h"
#include "testing/headless_console.h"

namespace box_test {

// The cell every test starts from at column c, row r (0-based): letters in colours 2-6, so
// that any change shows and no frame or shadow colour is mistaken for it.
inline uint8_t pattern_char(int c, int r) { return static_cast<uint8_t>('a' + (c + r) % 26); }
inline uint8_t pattern_attr(int c, int r) { return static_cast<uint8_t>(0x02 + (c + 3 * r) % 5); }

// The editor's single-line frame, each part in its own colour so a test can tell them apart.
inline constexpr std::array<uint8_t, 9> LINE_CHARS = {0xDA, 0xC4, 0xBF, 0xB3, ' ', 0xB3, 0xC0, 0xC4, 0xD9};
inline constexpr std::array<uint8_t, 9> PART_ATTRS = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
// A frame drawn in ASCII, for tests that read a row as a string.
inline constexpr std::array<uint8_t, 9> ASCII_CHARS = {'+', '-', '+', '|', ' ', '|', '+', '-', '+'};

inline constexpr BoxSettings SOLID_SHADOW{0xB1, 0x08, 0, 1, 0x07, ' '};
inline constexpr BoxSettings ATTR_SHADOW{0xB1, 0x08, 1, 1, 0x07, ' '};
inline constexpr BoxSettings NO_SHADOW{0xB1, 0x08, 0, 0, 0x4E, 0xFA};

// The editor's name box: 1-based corners (12, 8) and (68, 12), a title 16 cells wide.
inline constexpr BoxRect NAME_BOX{12, 8, 68, 12};
inline constexpr const char* NAME_TITLE = "@10@[@1F@ Monster Name @19@]";

// Cells of the screen as the tests read them: 0-based columns and rows, ends included, as a box
// keeps its frame (BoxFrame); signed, so that changed_rect can say "no cell" with -1.
struct Rect {
    int left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

// The frame of a box built at the 1-based `corners`, in the cells it covers.
inline Rect frame_of(BoxRect corners) {
    return {corners.left - 1, corners.top - 1, corners.right - 1, corners.bottom - 1};
}

class BoxFixture : public ::testing::Test {
protected:
    HeadlessConsole console;

    void SetUp() override {
        pc_machine_start(&console);
        paint_pattern();
        pc_present();
        console.clear_frames();
    }
    void TearDown() override { pc_machine_stop(); }

    static void paint_pattern() {
        uint8_t* page = pc_text_page(0);
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) {
                page[cell_offset(c, r)] = pattern_char(c, r);
                page[cell_offset(c, r) + 1] = pattern_attr(c, r);
            }
    }

    static bool untouched(int c, int r) {
        return page_char(c, r) == pattern_char(c, r) && page_attr(c, r) == pattern_attr(c, r);
    }
    static bool page_is_pattern() {
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c)
                if (!untouched(c, r)) return false;
        return true;
    }

    // The smallest rectangle holding every cell of the frame that differs from the pattern;
    // all -1 when none does.
    static Rect changed_rect(const Frame& f) {
        Rect box{-1, -1, -1, -1};
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) {
                if (f.char_at(c, r) == pattern_char(c, r) && f.attr_at(c, r) == pattern_attr(c, r)) continue;
                if (box.left < 0) box = {c, r, c, r};
                box.left = std::min(box.left, c);
                box.right = std::max(box.right, c);
                box.top = std::min(box.top, r);
                box.bottom = std::max(box.bottom, r);
            }
        return box;
    }

    // A plain frame of LINE_CHARS in PART_ATTRS fills exactly `rect` in the frame.
    static void expect_plain_frame(const Frame& f, Rect rect) {
        ASSERT_EQ(changed_rect(f), rect);
        for (int r = rect.top; r <= rect.bottom; ++r)
            for (int c = rect.left; c <= rect.right; ++c) {
                const int row_part = r == rect.top ? 0 : r == rect.bottom ? 6 : 3;
                const int part = row_part + (c == rect.left ? 0 : c == rect.right ? 2 : 1);
                ASSERT_EQ(f.char_at(c, r), LINE_CHARS[part]) << "column " << c << " row " << r;
                ASSERT_EQ(f.attr_at(c, r), PART_ATTRS[part]) << "column " << c << " row " << r;
            }
    }

    // A box from 1-based corners, in the caller's storage.
    static void build(PopupBox* box, BoxRect rect, const char* title = "", BoxSettings settings = SOLID_SHADOW,
                      uint8_t save = 1, const std::array<uint8_t, 9>& chars = LINE_CHARS) {
        ASSERT_EQ(box_construct(box, rect, chars.data(), PART_ATTRS.data(), settings, title, save), box);
    }
};

}  // namespace box_test
