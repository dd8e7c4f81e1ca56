// TextScreen: writes characters and attributes straight into colour text memory or into an
// off-screen buffer of the same layout, with its own cursor and current colour.
//
// A cell is a character byte (code page 437) then an attribute byte; the cell at 0-based column
// c, row r begins at byte 2 * (80 * r + c). Positions given to goto-like operations are 1-based.
// Operations check no bounds against the screen (callers keep them), but nothing is ever read
// or written outside the write target.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

inline constexpr uint16_t SCREEN_COLUMNS = 80;
inline constexpr uint16_t SCREEN_ROWS = 25;
inline constexpr uint16_t SCREEN_BYTES = SCREEN_COLUMNS * SCREEN_ROWS * 2;
inline constexpr uint16_t FORMAT_BUFFER_BYTES = 1000;
inline constexpr uint8_t TARGET_OFFSCREEN = 4;

struct TextScreen {
    uint16_t cursor = 0;  // byte offset of the current cell in the write target
    uint8_t attribute = 0;
    std::array<uint16_t, 4> page_cursor{};
    uint16_t track_hw_cursor = 0;  // nonzero: setting the cursor also moves the BIOS cursor
    uint16_t mark = 0;
    uint8_t saved_attribute = 0;  // the attribute when a string print began; 0 between prints
    uint8_t blink_on = 0;
    uint8_t target_is_page = 0;
    uint8_t target = 0;  // 0-3 a text page, 4 the off-screen buffer
    uint8_t visible_page = 0;
    uint8_t columns = 0;
    uint8_t rows = 0;
    uint8_t row_bytes = 0;
    uint16_t screen_bytes = 0;
    std::unique_ptr<uint8_t[]> scratch;
    std::unique_ptr<uint8_t[]> scratch2;
    std::unique_ptr<char[]> format_buffer;  // FORMAT_BUFFER_BYTES
    std::unique_ptr<uint8_t[]> offscreen;
    uint8_t* target_base = nullptr;
};

// The one global screen object, built before the editor runs and destroyed after it returns.
extern TextScreen g_screen;

// Builds the object in `storage`, or with null storage in storage taken from the heap. Yields
// null when that storage or any of the four buffers cannot be had; what was taken is given back.
TextScreen* screen_construct(TextScreen* storage);
// Gives back the buffers; with bit 0 of `flags` set, the object's heap storage too.
void screen_destroy(TextScreen* s, unsigned flags);

void screen_goto(TextScreen* s, uint8_t column, uint8_t row);
uint8_t screen_where_x(const TextScreen* s);
uint8_t screen_where_y(const TextScreen* s);
void screen_sync_cursor(TextScreen* s);
// column + 1, row + 1, start scan line, end scan line of the BIOS cursor of `visible_page`.
void screen_read_bios_cursor(TextScreen* s, uint8_t out[4]);

void screen_store_char(TextScreen* s, uint8_t ch);
void screen_put_char(TextScreen* s, uint8_t ch);
void screen_store_attr(TextScreen* s);
uint8_t screen_peek_byte(const TextScreen* s, uint16_t offset);

void screen_set_attr(TextScreen* s, uint8_t attr);
void screen_set_colors(TextScreen* s, uint8_t background, uint8_t foreground);
void screen_save_attr(TextScreen* s);
void screen_restore_attr(TextScreen* s);
void screen_set_mark(TextScreen* s);
void screen_goto_mark(TextScreen* s);

// Writes count / 2 cells of ch in `attribute` from `address`, a cell inside the write target.
void screen_fill_cells(TextScreen* s, uint8_t* address, uint8_t ch, uint16_t count);
void screen_clear(TextScreen* s);
void screen_scroll_up(TextScreen* s);
void screen_scroll_down(TextScreen* s, uint8_t rows);
void screen_cut_line_end(char* string);
