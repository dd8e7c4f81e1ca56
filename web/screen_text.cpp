/*
 * Reads a frame cell by cell into UTF-8 lines, cutting each row after its last visible glyph, and
 * separately reports where its cursor shows.
 */
#include "web/screen_text.h"

#include "pc/cp437.h"

std::string frame_rows_text(const Frame& frame) {
    std::string text;
    for (int row = 0; row < FRAME_ROWS; ++row) {
        if (row > 0) text += '\n';
        const size_t row_start = text.size();
        size_t kept = row_start;  // the end of the row's last glyph that is not blank
        for (int column = 0; column < FRAME_COLUMNS; ++column) {
            const uint8_t byte = frame.char_at(column, row);
            text += cp437_display_utf8(byte);
            if (!cp437_is_blank(byte)) kept = text.size();
        }
        text.resize(kept);
    }
    return text;
}

CursorPlace frame_cursor_place(const Frame& frame) {
    // The empty braces give the default place, -1 and -1.
    if (!frame.cursor_visible() || frame.cursor_row >= FRAME_ROWS || frame.cursor_column >= FRAME_COLUMNS) return {};
    return {frame.cursor_row, frame.cursor_column};
}
