// The hardware cursor's shape and the attribute blink mode: the two display settings the screen
// library sets through the BIOS video services.
#pragma once

#include <cstdint>

#include "screen/text_screen.h"

// Scan lines `start_line` to `end_line` of the cell (7-8 an underline, 1-8 a block); a start
// below the end hides the cursor.
void screen_set_cursor_shape(TextScreen* s, uint8_t start_line, uint8_t end_line);
// Attribute bit 7 as a bright background (off) or as blinking (on), kept in s->blink_on.
void screen_blink_off(TextScreen* s);
void screen_blink_on(TextScreen* s);
