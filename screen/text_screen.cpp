// The TextScreen object: construction, its cursor, character output, filling and scrolling.
//
// Every store goes through one bounds test against the write target (`screen_bytes` bytes from
// `target_base`), so a cursor past the last cell, a column 0 asked for by a backspace or a fill
// range that runs off the screen writes nothing outside the target.
#include "screen/text_screen.h"

#include <cstring>
#include <functional>
#include <new>

#include "pc/pc.h"

TextScreen g_screen;

namespace {

constexpr uint8_t SPACE = 0x20;
constexpr uint8_t NEWLINE = 10;
constexpr uint8_t BACKSPACE = 8;
constexpr uint8_t CARRIAGE_RETURN = 13;
// One row past the last: where a newline on row 25 leaves the cursor (offset 4000 and on).
constexpr uint8_t PAST_LAST_ROW = SCREEN_ROWS + 1;

template <typename T>
std::unique_ptr<T[]> take_buffer(size_t bytes) {
    try {
        return std::make_unique<T[]>(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void give_back_buffers(TextScreen* s) {
    s->scratch.reset();
    s->scratch2.reset();
    s->format_buffer.reset();
    s->offscreen.reset();
}

// True when the `bytes` bytes at `offset` of the write target lie inside it.
bool inside_target(const TextScreen* s, uint32_t offset, uint32_t bytes) {
    return s->target_base != nullptr && offset + bytes <= s->screen_bytes;
}

void set_bios_cursor(const TextScreen* s, uint8_t row0, uint8_t column0) {
    if (s->track_hw_cursor != 0) pc_video_set_cursor_position(s->visible_page, row0, column0);
}

}  // namespace

TextScreen* screen_construct(TextScreen* storage) {
    std::unique_ptr<TextScreen> owned;
    if (storage == nullptr) {
        try {
            owned = std::make_unique<TextScreen>();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        storage = owned.get();
    }
    TextScreen* s = storage;
    s->target_base = pc_text_page(0);
    s->columns = SCREEN_COLUMNS;
    s->rows = SCREEN_ROWS;
    s->row_bytes = SCREEN_COLUMNS * 2;
    s->screen_bytes = static_cast<uint16_t>(s->columns * s->rows * 2);

    s->scratch = take_buffer<uint8_t>(s->screen_bytes);
    s->scratch2 = take_buffer<uint8_t>(s->screen_bytes);
    s->format_buffer = take_buffer<char>(FORMAT_BUFFER_BYTES);
    s->offscreen = take_buffer<uint8_t>(s->screen_bytes);
    if (!s->scratch || !s->scratch2 || !s->format_buffer || !s->offscreen) {
        // An object missing a buffer is not built at all: nothing can write through a hole.
        give_back_buffers(s);
        return nullptr;
    }

    s->page_cursor.fill(0);
    s->target = 0;
    s->visible_page = 0;
    s->track_hw_cursor = 1;
    s->target_is_page = 1;
    s->mark = 0;
    s->saved_attribute = 0;
    s->blink_on = 0;

    uint8_t bios[4];
    screen_read_bios_cursor(s, bios);
    screen_goto(s, bios[0], bios[1]);
    s->attribute = screen_peek_byte(s, static_cast<uint16_t>(s->cursor + 1));
    static_cast<void>(owned.release());  // the caller owns it now and gives it back through screen_destroy
    return s;
}

void screen_destroy(TextScreen* s, unsigned flags) {
    if (s == nullptr) return;
    if (s->target_base == s->offscreen.get()) {
        // Never leave the object pointing into a buffer it no longer has.
        s->target_base = pc_text_page(0);
        s->target = 0;
        s->target_is_page = 1;
    }
    give_back_buffers(s);
    if (flags & 1) std::default_delete<TextScreen>{}(s);  // storage taken by screen_construct
}

void screen_goto(TextScreen* s, uint8_t column, uint8_t row) {
    // Column 0 (a backspace at column 1) stays at column 1; rows stop one past the last row, so
    // a newline on row 25 still gives offset 4000 but no position runs far beyond the screen.
    if (column < 1) column = 1;
    if (column > s->columns) column = s->columns;
    if (row < 1) row = 1;
    if (row > PAST_LAST_ROW) row = PAST_LAST_ROW;
    const uint8_t column0 = static_cast<uint8_t>(column - 1);
    const uint8_t row0 = static_cast<uint8_t>(row - 1);
    s->cursor = static_cast<uint16_t>(2 * (row0 * s->columns + column0));
    set_bios_cursor(s, row0, column0);
}

uint8_t screen_where_x(const TextScreen* s) {
    const unsigned p = s->cursor / 2u;
    return static_cast<uint8_t>(p - (p / s->columns) * 80 + 1);
}

uint8_t screen_where_y(const TextScreen* s) {
    const unsigned p = s->cursor / 2u;
    return static_cast<uint8_t>(p / s->columns + 1);
}

void screen_sync_cursor(TextScreen* s) {
    const unsigned p = s->cursor / 2u;
    const unsigned row0 = p / 80;
    const unsigned column0 = p - 80 * row0;
    set_bios_cursor(s, static_cast<uint8_t>(row0), static_cast<uint8_t>(column0));
}

void screen_read_bios_cursor(TextScreen* s, uint8_t out[4]) {
    const PcCursorInfo info = pc_video_read_cursor(s->visible_page);
    out[0] = static_cast<uint8_t>(info.column + 1);
    out[1] = static_cast<uint8_t>(info.row + 1);
    out[2] = info.start_line;
    out[3] = info.end_line;
}

void screen_store_char(TextScreen* s, uint8_t ch) {
    if (inside_target(s, s->cursor, 2)) {
        s->target_base[s->cursor] = ch;
        s->target_base[s->cursor + 1] = s->attribute;
    }
    s->cursor = static_cast<uint16_t>(s->cursor + 2);
}

void screen_put_char(TextScreen* s, uint8_t ch) {
    if (ch == NEWLINE) {
        screen_goto(s, 1, static_cast<uint8_t>(screen_where_y(s) + 1));
    } else if (ch == BACKSPACE) {
        screen_goto(s, static_cast<uint8_t>(screen_where_x(s) - 1), screen_where_y(s));
    } else {
        screen_store_char(s, ch);
        screen_sync_cursor(s);
    }
}

void screen_store_attr(TextScreen* s) {
    if (inside_target(s, s->cursor, 2)) s->target_base[s->cursor + 1] = s->attribute;
    s->cursor = static_cast<uint16_t>(s->cursor + 2);
}

uint8_t screen_peek_byte(const TextScreen* s, uint16_t offset) {
    return inside_target(s, offset, 1) ? s->target_base[offset] : 0;
}

void screen_set_attr(TextScreen* s, uint8_t attr) { s->attribute = attr; }

void screen_set_colors(TextScreen* s, uint8_t background, uint8_t foreground) {
    s->attribute = static_cast<uint8_t>(background * 16 + foreground);
}

void screen_save_attr(TextScreen* s) { s->saved_attribute = s->attribute; }

void screen_restore_attr(TextScreen* s) {
    s->attribute = s->saved_attribute;
    s->saved_attribute = 0;
}

void screen_set_mark(TextScreen* s) { s->mark = s->cursor; }

void screen_goto_mark(TextScreen* s) {
    s->cursor = s->mark;
    screen_sync_cursor(s);
    s->mark = 0;
}

void screen_fill_cells(TextScreen* s, uint8_t* address, uint8_t ch, uint16_t count) {
    if (s->target_base == nullptr || address == nullptr) return;
    // Compare as addresses: `address` may come from anywhere, and only the target is written.
    const auto base = reinterpret_cast<uintptr_t>(s->target_base);
    const auto at = reinterpret_cast<uintptr_t>(address);
    if (std::less<uintptr_t>{}(at, base) || at - base >= s->screen_bytes) return;
    const uintptr_t room = s->screen_bytes - (at - base);
    const uintptr_t cells = (count < room ? count : room) / 2;
    for (uintptr_t i = 0; i < cells; ++i) {
        address[2 * i] = ch;
        address[2 * i + 1] = s->attribute;
    }
}

void screen_clear(TextScreen* s) {
    screen_fill_cells(s, s->target_base, SPACE, s->screen_bytes);
    screen_goto(s, 1, 1);
}

void screen_scroll_up(TextScreen* s) {
    if (s->target_base == nullptr) return;
    std::memmove(s->target_base, s->target_base + s->row_bytes, s->screen_bytes - s->row_bytes);
    screen_fill_cells(s, s->target_base + s->screen_bytes - s->row_bytes, SPACE, s->row_bytes);
}

void screen_scroll_down(TextScreen* s, uint8_t rows) {
    const unsigned shift = rows * s->row_bytes;
    if (s->target_base == nullptr || shift >= s->screen_bytes) return;  // all of it moves out
    std::memmove(s->target_base + shift, s->target_base, s->screen_bytes - shift);
}

void screen_cut_line_end(char* string) {
    if (string == nullptr) return;
    for (char* p = string; *p != '\0'; ++p) {
        if (*p == NEWLINE || *p == CARRIAGE_RETURN) {
            *p = '\0';
            return;
        }
    }
}
