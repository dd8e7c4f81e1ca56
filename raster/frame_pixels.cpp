/*
 * Turns a text-mode frame into RGBA pixels, either whole or only where the picture blinks. A time
 * becomes a pair of phases first, and both drawing paths take those phases through the same cell
 * and cursor helpers, so a partial redraw matches a full one. The cursor goes on after the cells,
 * since drawing a cell overwrites all its pixels. No state is kept between calls: the picture
 * lives in the caller's buffer.
 */
#include "raster/frame_pixels.h"

#include <algorithm>
#include <cstring>

#include "raster/glyphs.h"

namespace {

// One VGA frame: 449 lines of 800 dots at 25.175 MHz.
constexpr int64_t FRAME_NS = 14'268'129;
// Lengths of half a blink cycle. next_blink_change_ns counts in cursor halves only, which works
// while the character half is a multiple of the cursor half.
constexpr int64_t CURSOR_HALF_FRAMES = 8;
constexpr int64_t CHARACTER_HALF_FRAMES = 16;

bool is_line_drawing(uint8_t character) { return character >= 0xC0 && character <= 0xDF; }

bool blinks(const Frame& frame, uint8_t attr) { return frame.blink && (attr & 0x80) != 0; }

// A cursor with a visible shape can still stand outside the grid; callers test this before they
// use its position to index cells or pixels.
bool cursor_on_screen(const Frame& frame) {
    return frame.cursor_visible() && frame.cursor_row < FRAME_ROWS && frame.cursor_column < FRAME_COLUMNS;
}

// Does no clipping: x and y must lie inside the picture. Pixel (0, 1) starts at byte 2880.
void put(uint8_t* rgba, int x, int y, Rgb colour) {
    uint8_t* p = rgba + 4 * (static_cast<size_t>(y) * PIXELS_WIDE + static_cast<size_t>(x));
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = 255;
}

}  // namespace

BlinkPhases blink_phases_at(int64_t display_ns) {
    // A negative time counts as frame 0, so both phases start out on.
    const int64_t frame = std::max<int64_t>(display_ns, 0) / FRAME_NS;
    // In frame 20, 20 / 8 = 2 is even, so the cursor shows; 20 / 16 = 1 is odd, so blinking
    // characters are hidden.
    return {(frame / CURSOR_HALF_FRAMES) % 2 == 0, (frame / CHARACTER_HALF_FRAMES) % 2 == 0};
}

// The result is strictly later than the time given: frame 20 gives the start of frame 24, and the
// exact start of frame 8 gives that of frame 16.
int64_t next_blink_change_ns(int64_t display_ns) {
    const int64_t frame = std::max<int64_t>(display_ns, 0) / FRAME_NS;
    // The cursor's phase changes every 8 frames, and the characters' with every second of those.
    return (frame / CURSOR_HALF_FRAMES + 1) * CURSOR_HALF_FRAMES * FRAME_NS;
}

bool frame_blinks(const Frame& frame) {
    if (cursor_on_screen(frame)) return true;
    for (int row = 0; row < FRAME_ROWS; ++row)
        for (int column = 0; column < FRAME_COLUMNS; ++column)
            if (blinks(frame, frame.attr_at(column, row))) return true;
    return false;
}

// Start 7 and end 8 give rows 14 and 15, the end being clamped from 17. The outputs stay untouched
// when the result is false.
bool cursor_pixel_rows(const Frame& frame, int* first_row, int* last_row) {
    if (!frame.cursor_visible()) return false;
    *first_row = std::min(frame.cursor_start * 2, CELL_HEIGHT - 1);
    *last_row = std::min(frame.cursor_end * 2 + 1, CELL_HEIGHT - 1);
    return true;
}

namespace {

void draw_cell(const Frame& frame, BlinkPhases phases, int column, int row, uint8_t* rgba) {
    const uint8_t character = frame.char_at(column, row);
    const uint8_t attr = frame.attr_at(column, row);
    const Rgb fg = frame.colours[attr & 0x0F];
    // Bit 7 blinks the character (its background dark), or brightens the background.
    const bool blinking = blinks(frame, attr);
    // Attribute 9Fh takes background 1 when it blinks and 9 when it does not.
    const Rgb bg = frame.colours[blinking ? (attr >> 4) & 0x07 : attr >> 4];
    const bool shown = !blinking || phases.characters_on;
    const uint8_t* glyph = CP437_GLYPHS[character];
    for (int line = 0; line < CELL_HEIGHT; ++line) {
        // Zero bits paint the whole cell in its background, the ninth column included.
        const uint8_t bits = shown ? glyph[line] : 0;
        const int y = row * CELL_HEIGHT + line;
        for (int dot = 0; dot < 8; ++dot)
            put(rgba, column * CELL_WIDTH + dot, y, (bits & (0x80 >> dot)) != 0 ? fg : bg);
        const bool ninth = is_line_drawing(character) && (bits & 0x01) != 0;
        put(rgba, column * CELL_WIDTH + 8, y, ninth ? fg : bg);
    }
}

// Over the cursor's cell as drawn: the cursor in its shape, in the colour of the character
// under it, across all nine columns.
void draw_cursor(const Frame& frame, BlinkPhases phases, uint8_t* rgba) {
    int first = 0, last = 0;
    if (!phases.cursor_on || !cursor_on_screen(frame) || !cursor_pixel_rows(frame, &first, &last)) return;
    const Rgb colour = frame.colours[frame.attr_at(frame.cursor_column, frame.cursor_row) & 0x0F];
    for (int line = first; line <= last; ++line)
        for (int dot = 0; dot < CELL_WIDTH; ++dot)
            put(rgba, frame.cursor_column * CELL_WIDTH + dot, frame.cursor_row * CELL_HEIGHT + line, colour);
}

void add_cell(PixelRect* rect, int column, int row) {
    const int x = column * CELL_WIDTH, y = row * CELL_HEIGHT;
    if (rect->width == 0) {
        *rect = {x, y, CELL_WIDTH, CELL_HEIGHT};
        return;
    }
    // The far edges are taken before x and y move, because they depend on the old origin. {36, 48,
    // 9, 16} joined with the cell at column 10, row 1 becomes {36, 16, 63, 48}.
    const int right = std::max(rect->x + rect->width, x + CELL_WIDTH);
    const int bottom = std::max(rect->y + rect->height, y + CELL_HEIGHT);
    rect->x = std::min(rect->x, x);
    rect->y = std::min(rect->y, y);
    rect->width = right - rect->x;
    rect->height = bottom - rect->y;
}

}  // namespace

void frame_to_pixels(const Frame& frame, BlinkPhases phases, uint8_t* rgba) {
    for (int row = 0; row < FRAME_ROWS; ++row)
        for (int column = 0; column < FRAME_COLUMNS; ++column) draw_cell(frame, phases, column, row, rgba);
    draw_cursor(frame, phases, rgba);
}

PixelRect frame_blink_to_pixels(const Frame& frame, BlinkPhases phases, uint8_t* rgba) {
    PixelRect changed;
    for (int row = 0; row < FRAME_ROWS; ++row) {
        for (int column = 0; column < FRAME_COLUMNS; ++column) {
            if (!blinks(frame, frame.attr_at(column, row))) continue;
            draw_cell(frame, phases, column, row, rgba);
            add_cell(&changed, column, row);
        }
    }
    // The cell is drawn even when the cursor is in its off phase, which erases the cursor left
    // from the earlier picture. It joins the rectangle in either phase.
    if (cursor_on_screen(frame)) {
        draw_cell(frame, phases, frame.cursor_column, frame.cursor_row, rgba);
        draw_cursor(frame, phases, rgba);
        add_cell(&changed, frame.cursor_column, frame.cursor_row);
    }
    return changed;
}

// The source advances by whole picture rows and the output by the rectangle's own; an empty
// rectangle copies nothing.
void rect_pixels(const uint8_t* rgba, PixelRect rect, uint8_t* out) {
    const size_t row_bytes = static_cast<size_t>(rect.width) * 4;
    for (int y = rect.y; y < rect.y + rect.height; ++y, out += row_bytes)
        std::memcpy(out, rgba + (static_cast<size_t>(y) * PIXELS_WIDE + rect.x) * 4, row_bytes);
}
