// The editing core of the entry fields. One-cell changes are drawn at once; anything larger
// waits for the start of a vertical retrace first, so the field never shows half a change.
#include "fields/entry_core.h"

#include <algorithm>
#include <cstring>

#include "screen/cursor_shape.h"
#include "screen/markup.h"
#include "screen/waits.h"

namespace {

void print_fill(EntryField* f) { markup_printf(f->screen, "%s", f->fill); }

void print_fill_times(EntryField* f, unsigned count) {
    for (unsigned i = 0; i < count; ++i) print_fill(f);
}

void go_to_start(EntryField* f) { screen_goto(f->screen, f->start_column, f->start_row); }

// To the field's cell `index` by its offset rather than by column, and without moving the
// cursor back from the next row with a backspace: for a field that ends in the row's last
// column, the place behind a full text lies just past the row, where screen_goto would clamp
// to column 80 and a backspace would stay on the next row, and the field would then type into
// the wrong cell or outside itself.
void go_to_index(EntryField* f, unsigned index) {
    const unsigned cell = (f->start_row - 1u) * SCREEN_COLUMNS + (f->start_column - 1u) + index;
    f->screen->cursor = static_cast<uint16_t>(2 * cell);
    screen_sync_cursor(f->screen);
}

// Every byte of the text is a character cell: a 10 or an 8 typed or loaded into the text shows
// as its glyph instead of moving the cursor off the field.
void put_cell(EntryField* f, uint8_t ch) {
    screen_store_char(f->screen, ch);
    screen_sync_cursor(f->screen);
}

void print_text(EntryField* f) {
    for (uint16_t i = 0; i < f->length; ++i) screen_store_char(f->screen, static_cast<uint8_t>(f->text[i]));
    screen_sync_cursor(f->screen);
}

void set_mode_shape(EntryField* f) {
    if (f->insert)
        screen_set_cursor_shape(f->screen, 1, 8);
    else
        screen_set_cursor_shape(f->screen, 7, 8);
}

void erase_entry(EntryField* f) {
    retrace_wait(f->screen);
    go_to_start(f);
    print_fill_times(f, f->length);
    f->length = 0;
    f->cursor = 0;
    f->text[0] = 0;
    go_to_start(f);
}

// Removes the character at `index` and reprints the text with one fill behind it.
void remove_and_reprint(EntryField* f, uint16_t index) {
    std::memmove(f->text + index, f->text + index + 1, f->length - index);  // with the zero
    --f->length;
    retrace_wait(f->screen);
    go_to_start(f);
    print_text(f);
    print_fill(f);
}

void backspace(EntryField* f) {
    if (f->cursor == 0) return;
    if (f->cursor == f->length) {
        // One cell back, the fill, and back onto it: what "\b fill \b" does inside the row.
        --f->length;
        --f->cursor;
        entry_field_go_to_cursor(f);
        print_fill(f);
        entry_field_go_to_cursor(f);
        f->text[f->length] = 0;
        return;
    }
    remove_and_reprint(f, f->cursor - 1);
    --f->cursor;
    entry_field_go_to_cursor(f);
}

void delete_under_cursor(EntryField* f) {
    if (f->cursor == f->length) return;
    remove_and_reprint(f, f->cursor);
    entry_field_go_to_cursor(f);
}

void erase_to_end(EntryField* f) {
    if (f->cursor == f->length) return;
    retrace_wait(f->screen);
    print_fill_times(f, f->length - f->cursor);
    f->length = f->cursor;
    f->text[f->length] = 0;
    entry_field_go_to_cursor(f);
}

void move_to(EntryField* f, uint16_t index) {
    f->cursor = index;
    entry_field_go_to_cursor(f);
}

}  // namespace

void entry_field_go_to_cursor(EntryField* f) { go_to_index(f, f->cursor); }

void entry_field_begin(EntryField* f) {
    f->start_column = screen_where_x(f->screen);
    f->start_row = screen_where_y(f->screen);
    f->insert = true;
    set_mode_shape(f);
    retrace_wait(f->screen);
    print_fill_times(f, f->max_length);
    go_to_start(f);
    f->length = 0;
    while (f->length < f->max_length && f->text[f->length] != 0) {
        screen_store_char(f->screen, static_cast<uint8_t>(f->text[f->length]));
        ++f->length;
    }
    f->text[f->length] = 0;
    f->cursor = f->length;
    entry_field_go_to_cursor(f);
}

void entry_field_end(EntryField* f) { screen_set_cursor_shape(f->screen, 7, 8); }

bool entry_field_common_key(EntryField* f, KeyCode key) {
    switch (key) {
    case KEY_CTRL_Y:
        if (f->length != 0) erase_entry(f);
        return true;
    case KEY_BACKSPACE: backspace(f); return true;
    case KEY_DEL: delete_under_cursor(f); return true;
    case KEY_F6: erase_to_end(f); return true;
    case KEY_HOME:
        if (f->cursor != 0) move_to(f, 0);
        return true;
    case KEY_END:
        if (f->cursor != f->length) move_to(f, f->length);
        return true;
    case KEY_LEFT:
        if (f->cursor != 0) move_to(f, static_cast<uint16_t>(f->cursor - 1));  // by position
        return true;
    case KEY_RIGHT:
        if (f->cursor != f->length) move_to(f, f->cursor + 1);
        return true;
    case KEY_INS:
        f->insert = !f->insert;
        set_mode_shape(f);
        return true;
    default: return false;
    }
}

void entry_field_enter(EntryField* f, uint8_t ch) {
    const char c = static_cast<char>(ch);
    if (f->cursor == f->length) {
        f->text[f->length] = c;
        f->text[f->length + 1] = 0;
        put_cell(f, ch);
        ++f->length;
        ++f->cursor;
    } else if (!f->insert) {
        f->text[f->cursor] = c;
        put_cell(f, ch);
        ++f->cursor;
    } else {
        std::memmove(f->text + f->cursor + 1, f->text + f->cursor, f->length - f->cursor + 1u);
        f->text[f->cursor] = c;
        ++f->length;
        ++f->cursor;
        retrace_wait(f->screen);
        go_to_start(f);
        print_text(f);
        entry_field_go_to_cursor(f);
    }
}

std::optional<PointerKeys> entry_field_pointer_keys(const EntryField& f, const PcPointer& report) {
    if (!pointer_clicks(report, f.start_column, f.start_row, f.max_length)) return std::nullopt;
    const int index = std::min<int>(report.column + 1 - f.start_column, f.length);
    PointerKeys keys(1 + static_cast<size_t>(index), KEY_RIGHT);
    keys.front() = KEY_HOME;
    return keys;
}
