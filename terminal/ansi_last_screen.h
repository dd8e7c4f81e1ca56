// The text that leaves a program's last screen on view after the terminal is given back: its
// rows down to the last one that is not blank, in their colours, as a DOS screen stays on view
// when a program ends. Rendered without allocation so the signal path can use it.
#pragma once

#include <cstddef>

#include "pc/console.h"
#include "terminal/colour_match.h"

// Room enough for the longest rendering: every cell with a full 24-bit SGR change.
inline constexpr size_t LAST_SCREEN_MAX_BYTES = 96 * 1024;

// True when every cell of the row is a blank (00h, 20h, FFh) on a background showing black.
bool last_screen_row_blank(const Frame& frame, int row);

// Writes the rows 0 .. last non-blank row into `out`, each ending in SGR 0 and CR LF, trailing
// blanks on black left out. Returns the byte count (0 for a blank screen). Stops short rather
// than writing past `capacity`.
size_t render_last_screen(const Frame& frame, ColourMode mode, char* out, size_t capacity);
