// The emulated display as a VGA draws it in text mode: 80x25 cells of 9x16 pixels on 720x400,
// each cell's colours straight from the frame's DAC values, the ninth column of a cell blank
// but for the line-drawing characters C0h-DFh, which repeat their eighth column there, the
// cursor in its shape and blinking characters as the blink phases say.
#pragma once

#include <cstdint>

#include "pc/console.h"

inline constexpr int CELL_WIDTH = 9;
inline constexpr int CELL_HEIGHT = 16;
inline constexpr int PIXELS_WIDE = FRAME_COLUMNS * CELL_WIDTH;  // 720
inline constexpr int PIXELS_HIGH = FRAME_ROWS * CELL_HEIGHT;    // 400
inline constexpr int PIXEL_BYTES = PIXELS_WIDE * PIXELS_HIGH * 4;

// A VGA's blink phases, counted in frames of its 70 Hz display: the cursor shows for 8 frames
// and hides for 8, blinking characters show for 16 and hide for 16.
struct BlinkPhases {
    bool cursor_on = true;
    bool characters_on = true;
    bool operator==(const BlinkPhases&) const = default;
};
BlinkPhases blink_phases_at(int64_t display_ns);
// When the phases next change after `display_ns`.
int64_t next_blink_change_ns(int64_t display_ns);

// Whether the frame's picture changes with the blink phases: a cursor shown on the screen, or a
// character whose attribute blinks. A picture that does not is drawn once and left alone.
bool frame_blinks(const Frame& frame);

// The pixel rows the cursor covers for the BIOS shape (start, end): the shape's lines are those
// of an 8-line cell, each two pixel rows of the 16, the bottom row reached from line 7 on.
// False when the shape hides the cursor.
bool cursor_pixel_rows(const Frame& frame, int* first_row, int* last_row);

// Draws the frame into `rgba` (PIXEL_BYTES bytes: rows top down, R, G, B, 255 per pixel).
void frame_to_pixels(const Frame& frame, BlinkPhases phases, uint8_t* rgba);

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;  // width 0: nothing
    bool operator==(const PixelRect&) const = default;
};
// Over a picture of the same frame in other phases: draws again only what the phases change,
// the cells whose characters blink and the cursor's cell. The rectangle around them.
PixelRect frame_blink_to_pixels(const Frame& frame, BlinkPhases phases, uint8_t* rgba);

// The pixels of `rect` (inside the picture) out of a whole picture `rgba`, row after row without
// gaps: rect.width * rect.height * 4 bytes into `out`, what a canvas takes to put that rectangle.
void rect_pixels(const uint8_t* rgba, PixelRect rect, uint8_t* out);
