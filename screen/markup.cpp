// The two string printers (with and without colour codes) and the services built on them: the
// visible length of a markup string, the numbered error line and the self-erasing key prompt.
#include "screen/markup.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "screen/keyboard.h"

namespace {

constexpr char AT = '@';
constexpr char GRAVE = '`';
constexpr char NEWLINE = '\n';
constexpr char BACKSPACE = '\b';
constexpr uint8_t LIGHT_GREY = 0x07;
constexpr uint8_t SPACE = 0x20;
constexpr uint16_t PAST_LAST_CELL = SCREEN_BYTES;

// The prompt shown when the caller gives none; 28 characters show, and 29 cells are blanked.
constexpr const char* DEFAULT_PROMPT = "@05@Press @02@[@0A@ENTER@02@]@05@ to continue@09@...";
constexpr uint16_t DEFAULT_PROMPT_ERASE_CELLS = 29;

// A colour digit 0-9 or A-F (upper case only) as its value, or -1.
int colour_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The colour an accent code character names (1-15 on black), or -1.
int accent_colour(char c) {
    if (c >= '1' && c <= '9') return c - '0';
    switch (c) {
    case '0': return 10;
    case '!': return 11;
    case '@': return 12;
    case '#': return 13;
    case '$': return 14;
    case '%': return 15;
    default: return -1;
    }
}

// True when an at-code starts at `p`. The tests stop at the first byte that fails, so nothing
// past the terminating zero is read (a zero is neither a digit nor an @).
bool is_at_code(const char* p) {
    return p[0] == AT && colour_digit(p[1]) >= 0 && colour_digit(p[2]) >= 0 && p[3] == AT;
}

// Scrolls the write target up one row; the new bottom row is blank in light grey on black,
// whatever colour is being printed.
void scroll_in_grey_row(TextScreen* s) {
    const uint8_t remembered = s->attribute;
    s->attribute = LIGHT_GREY;
    screen_scroll_up(s);
    s->attribute = remembered;
}

// The text ran off the bottom: scroll, then go on at column 1 of row 25.
void print_scroll(TextScreen* s) {
    scroll_in_grey_row(s);
    screen_goto(s, 1, SCREEN_ROWS);
}

void print_newline(TextScreen* s) {
    uint8_t row = static_cast<uint8_t>(screen_where_y(s) + 1);
    if (row > SCREEN_ROWS) {
        scroll_in_grey_row(s);
        row = SCREEN_ROWS;
    }
    screen_goto(s, 1, row);
}

enum class Controls { act, as_glyphs };

// Walks `text` once, decoding colour codes where they stand when `with_codes` is set; newline
// and backspace move the cursor unless `controls` says to show them as glyphs.
void print_text(TextScreen* s, const char* text, bool with_codes, Controls controls = Controls::act) {
    screen_save_attr(s);
    size_t i = 0;
    while (text[i] != '\0') {
        if (s->cursor > PAST_LAST_CELL) print_scroll(s);
        const char c = text[i];
        if (with_codes && is_at_code(text + i)) {
            screen_set_colors(s, static_cast<uint8_t>(colour_digit(text[i + 1])),
                              static_cast<uint8_t>(colour_digit(text[i + 2])));
            i += 4;
        } else if (with_codes && c == GRAVE && accent_colour(text[i + 1]) >= 0) {
            screen_set_colors(s, 0, static_cast<uint8_t>(accent_colour(text[i + 1])));
            i += 2;
        } else if (c == NEWLINE && controls == Controls::act) {
            print_newline(s);
            ++i;
        } else if (c == BACKSPACE && controls == Controls::act) {
            screen_goto(s, static_cast<uint8_t>(screen_where_x(s) - 1), screen_where_y(s));
            ++i;
        } else {
            if (s->cursor >= PAST_LAST_CELL) print_scroll(s);
            screen_store_char(s, static_cast<uint8_t>(c));
            ++i;
        }
    }
    screen_restore_attr(s);
    screen_sync_cursor(s);
}

}  // namespace

void markup_printf(TextScreen* s, const char* format, ...) {
    char* buffer = s->format_buffer.get();
    if (buffer == nullptr || format == nullptr) return;
    va_list args;
    va_start(args, format);
    // A longer text is cut at FORMAT_BUFFER_BYTES - 1 characters, never written past the buffer.
    const int written = std::vsnprintf(buffer, FORMAT_BUFFER_BYTES, format, args);
    va_end(args);
    if (written < 0) buffer[0] = '\0';  // a conversion that failed prints nothing
    print_text(s, buffer, true);
}

void markup_print_data(TextScreen* s, const char* text) {
    if (text != nullptr) print_text(s, text, true, Controls::as_glyphs);
}

void screen_print(TextScreen* s, const char* string) {
    if (string != nullptr) print_text(s, string, false);
}

uint16_t markup_visible_length(const char* string) {
    if (string == nullptr) return 0;
    uint16_t count = 0;
    size_t i = 0;
    while (string[i] != '\0') {
        if (is_at_code(string + i)) {
            i += 4;
        } else {
            ++count;
            ++i;
        }
    }
    return count;
}

std::string markup_visible_text(const char* string) {
    std::string shown;
    if (string == nullptr) return shown;
    for (size_t i = 0; string[i] != '\0';) {
        if (is_at_code(string + i)) {
            i += 4;
        } else if (string[i] == GRAVE && accent_colour(string[i + 1]) >= 0) {
            i += 2;
        } else {
            shown += string[i++];
        }
    }
    return shown;
}

void markup_error_line(TextScreen* s, const char* message, int16_t number) {
    if (message != nullptr && message[0] != '\0') {
        markup_printf(s, "\n@0C@\xFE @04@ERROR@09@ @08@#@07@%04d@09@: @0F@%s@09@...\n", number, message);
    } else {
        markup_printf(s, "\n@04@ERROR @08@#@07@%04d\n", number);
    }
}

uint16_t markup_press_enter(TextScreen* s, const char* text) {
    const uint8_t x = screen_where_x(s);
    const uint8_t y = screen_where_y(s);
    markup_printf(s, "%s", text != nullptr ? text : DEFAULT_PROMPT);
    const KeyCode key = kbd_read(s);
    screen_goto(s, x, y);
    // Blanks from where the prompt began, even when the prompt scrolled the screen: the cells
    // are inside the write target either way (the fill stops at its end).
    const uint16_t cells = text != nullptr ? markup_visible_length(text) : DEFAULT_PROMPT_ERASE_CELLS;
    if (s->target_base != nullptr) {
        const int offset = (y - 1) * s->row_bytes + (x - 1) * 2;
        if (offset >= 0 && offset < s->screen_bytes)
            screen_fill_cells(s, s->target_base + offset, SPACE, static_cast<uint16_t>(2u * cells));
    }
    screen_goto(s, x, y);
    return key;
}
