// The editor's tests read the screen with these (cells at 0-based columns and rows, through
// testing/cells.h): a row's cells (code page 437 bytes and attributes) from text page 0 or from
// a recorded frame, and expected rows written as they look,
// their text with the glyphs as themselves and, under it, one mark per cell for its attribute.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/console.h"
#include "testing/cells.h"

namespace editor_test {

// Pads a row's expected text with blanks to 80 columns.
inline std::string padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

// The cells of a row: code page 437 bytes and attributes.
struct RowCells {
    std::string text;
    std::vector<uint8_t> attrs;
};
inline RowCells page_cells(int row) {  // of text page 0
    RowCells cells{page_text(0, row, 80), {}};
    for (int c = 0; c < 80; ++c) cells.attrs.push_back(page_attr(c, row));
    return cells;
}
inline RowCells frame_cells(const Frame& f, int row) {
    RowCells cells{frame_text(f, 0, row, 80), {}};
    for (int c = 0; c < 80; ++c) cells.attrs.push_back(f.attr_at(c, row));
    return cells;
}

// An expected row as it looks: its text with the glyphs the editor's screens use written as
// themselves ("┌─┐│└┘·ß↑↓◄►■"), turned into their code page 437 bytes. Other characters are
// ASCII.
std::string screen_text(std::string_view utf8);

// The attribute a mark under an expected row's text stands for: a hex digit is that colour on
// black ('7' light grey, 'F' white); other marks are defined by `legend`, as "b=19 r=1C", which
// may also redefine a digit.
uint8_t mark_attr(char mark, std::string_view legend);

// The cells from 0-based `column` on hold the code page 437 bytes `expected`, with the
// attributes that `marks` (see mark_attr) give one per cell; cells past the end of `marks` have
// the last mark's attribute.
inline void expect_cell_bytes(const RowCells& row, int column, const std::string& expected, std::string_view marks,
                              std::string_view legend) {
    ASSERT_LE(column + expected.size(), row.text.size());
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(row.text.substr(static_cast<size_t>(column), expected.size()), expected);
    for (size_t i = 0; i < expected.size(); ++i) {
        const char mark = marks[std::min(i, marks.size() - 1)];
        EXPECT_EQ(+row.attrs[column + i], +mark_attr(mark, legend)) << "column " << column + i + 1;
    }
}

// The cells from 0-based `column` on show `text` (see screen_text) with the attributes `marks`
// give, as expect_cell_bytes.
inline void expect_cells(const RowCells& row, int column, std::string_view text, std::string_view marks,
                         std::string_view legend = "") {
    expect_cell_bytes(row, column, screen_text(text), marks, legend);
}

// The whole row: `text` padded with blanks to 80 cells.
inline void expect_row(const RowCells& row, std::string_view text, std::string_view marks,
                       std::string_view legend = "") {
    std::string full = screen_text(text);
    full.resize(80, ' ');
    expect_cell_bytes(row, 0, full, marks, legend);
}

inline std::string screen_text(std::string_view utf8) {
    static constexpr struct {
        std::string_view glyph;
        char byte;
    } GLYPHS[] = {{"┌", '\xDA'}, {"─", '\xC4'}, {"┐", '\xBF'}, {"│", '\xB3'}, {"└", '\xC0'},
                  {"┘", '\xD9'}, {"·", '\xFA'}, {"ß", '\xE1'}, {"↑", '\x18'}, {"↓", '\x19'},
                  {"◄", '\x11'}, {"►", '\x10'}, {"■", '\xFE'}};
    std::string bytes;
    for (size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            bytes += utf8[i++];
            continue;
        }
        bool known = false;
        for (const auto& g : GLYPHS)
            if (utf8.substr(i, g.glyph.size()) == g.glyph) {
                bytes += g.byte;
                i += g.glyph.size();
                known = true;
                break;
            }
        if (!known) {
            ADD_FAILURE() << "no code page 437 glyph for the text at byte " << i << " of " << utf8;
            return bytes;
        }
    }
    return bytes;
}

inline uint8_t mark_attr(char mark, std::string_view legend) {
    for (size_t i = 0; i + 4 <= legend.size(); ++i)
        if (legend[i] == mark && legend[i + 1] == '=' && (i == 0 || legend[i - 1] == ' '))
            return static_cast<uint8_t>(std::stoi(std::string(legend.substr(i + 2, 2)), nullptr, 16));
    if (mark >= '0' && mark <= '9') return static_cast<uint8_t>(mark - '0');
    if (mark >= 'A' && mark <= 'F') return static_cast<uint8_t>(mark - 'A' + 10);
    ADD_FAILURE() << "mark '" << mark << "' is in no legend";
    return 0;
}

}  // namespace editor_test
