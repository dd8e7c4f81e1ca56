// The screen as text: the frame's 25 rows in UTF-8, each glyph of code page 437 as its Unicode
// character, kept beside the canvas for screen readers and the page's tests.
#pragma once

#include <string>

#include "pc/console.h"

// The rows joined by newlines, each without its trailing blanks.
std::string frame_rows_text(const Frame& frame);

// Where the frame shows its cursor, row and column from 0; both -1 when it shows none (hidden,
// or placed off the screen).
struct CursorPlace {
    int row = -1, column = -1;
};
CursorPlace frame_cursor_place(const Frame& frame);
