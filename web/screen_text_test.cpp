/*
 * Builds frames by hand and checks their text and cursor place, covering glyphs outside ASCII,
 * blanks and cursors that do not show.
 */
#include "web/screen_text.h"

#include <gtest/gtest.h>

namespace {

// A cell takes two bytes, the character first: column 79 of row 24 lands at 2 * (24 * 80 + 79) =
// 3998.
void put(Frame& frame, int column, int row, uint8_t character) {
    frame.cells[static_cast<size_t>(2 * (row * FRAME_COLUMNS + column))] = character;
}

TEST(ScreenText, RowsAsUtf8WithoutTrailingBlanks) {
    Frame frame;
    put(frame, 0, 0, 0xC9);  // double top-left corner
    put(frame, 1, 0, 'A');
    put(frame, 3, 0, 0x01);  // smiling face, not a control character
    put(frame, 79, 24, 'z');
    put(frame, 5, 1, 0xFF);  // a blank
    const std::string text = frame_rows_text(frame);
    const std::string first = text.substr(0, text.find('\n'));
    // Column 2 was never set and reads as a space, kept because a glyph follows it.
    EXPECT_EQ(first,
              "\xE2\x95\x94"
              "A \xE2\x98\xBA");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), FRAME_ROWS - 1);
    // The 79 blanks stay since the z comes after them.
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), std::string(79, ' ') + "z");
    EXPECT_EQ(text.find('\x01'), std::string::npos);
}

TEST(ScreenText, TheCursorsPlaceOnlyWhenItShowsOnTheScreen) {
    struct Case {
        uint8_t row, column, start, end;
        int want_row, want_column;
    };
    const Case cases[] = {
        {3, 7, 6, 7, 3, 7},    {24, 79, 1, 8, 24, 79},   // an underline, a block
        {3, 7, 8, 7, -1, -1},  {3, 7, 0x20, 7, -1, -1},  // hidden: start below end, or off
        {25, 0, 6, 7, -1, -1}, {0, 80, 6, 7, -1, -1},    // placed off the screen
    };
    for (const Case& c : cases) {
        Frame frame;
        frame.cursor_row = c.row;
        frame.cursor_column = c.column;
        frame.cursor_start = c.start;
        frame.cursor_end = c.end;
        const CursorPlace place = frame_cursor_place(frame);
        // The casts print the row and column as numbers; a `uint8_t` would be streamed as a
        // character.
        EXPECT_EQ(place.row, c.want_row) << int{c.row} << "," << int{c.column};
        EXPECT_EQ(place.column, c.want_column) << int{c.row} << "," << int{c.column};
    }
}

}  // namespace
