// Reading and writing the cells of an 80x25 text page in tests: the PC's text memory or a
// presented Frame. Every position is a 0-based column and row, as the BIOS and Frame count
// them, whatever the code under test counts in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/console.h"
#include "pc/pc.h"

// The byte offset of a cell's character in a page; its attribute follows.
constexpr int cell_offset(int column, int row) { return 2 * (row * FRAME_COLUMNS + column); }

inline uint8_t char_at(const uint8_t* page, int column, int row) { return page[cell_offset(column, row)]; }
inline uint8_t attr_at(const uint8_t* page, int column, int row) { return page[cell_offset(column, row) + 1]; }

// `count` characters of `row` from `column`, as code page 437 bytes.
inline std::string text_at(const uint8_t* page, int column, int row, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>(char_at(page, column + i, row));
    return text;
}

// The characters of `row` with trailing blanks dropped.
inline std::string row_text(const uint8_t* page, int row) {
    std::string text = text_at(page, 0, row, FRAME_COLUMNS);
    return text.erase(text.find_last_not_of(' ') + 1);
}

// Writes `text` from `column` of `row` in `attr`, straight into the page.
inline void put_text(uint8_t* page, int column, int row, std::string_view text, uint8_t attr = 0x07) {
    for (size_t i = 0; i < text.size(); ++i) {
        page[cell_offset(column + static_cast<int>(i), row)] = static_cast<uint8_t>(text[i]);
        page[cell_offset(column + static_cast<int>(i), row) + 1] = attr;
    }
}

// The same of a frame.
inline std::string frame_text(const Frame& frame, int column, int row, int count) {
    return text_at(frame.cells.data(), column, row, count);
}
inline std::string frame_row(const Frame& frame, int row) { return row_text(frame.cells.data(), row); }
inline void put_text(Frame& frame, int column, int row, std::string_view text, uint8_t attr = 0x07) {
    put_text(frame.cells.data(), column, row, text, attr);
}

// The same of text page 0 of the running machine.
inline uint8_t page_char(int column, int row) { return char_at(pc_text_page(0), column, row); }
inline uint8_t page_attr(int column, int row) { return attr_at(pc_text_page(0), column, row); }
inline std::string page_text(int column, int row, int count) { return text_at(pc_text_page(0), column, row, count); }
inline std::string page_row(int row) { return row_text(pc_text_page(0), row); }
inline void poke_text(int column, int row, std::string_view text, uint8_t attr = 0x07) {
    put_text(pc_text_page(0), column, row, text, attr);
}
