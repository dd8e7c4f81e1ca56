// The text entry field: the shared editing keys plus word moves, case keys and any character.
#include <cstdint>
#include <string>
#include <string_view>

#include "fields/entry_core.h"
#include "fields/entry_fields.h"
#include "screen/keyboard.h"
#include "screen/markup.h"

namespace {

bool is_upper(uint8_t ch) { return ch >= 'A' && ch <= 'Z'; }
bool is_lower(uint8_t ch) { return ch >= 'a' && ch <= 'z'; }

uint8_t char_at(const EntryField* f, uint16_t index) { return static_cast<uint8_t>(f->text[index]); }

// To the start of the word the cursor is in, or of the one before when it stands on a start.
void word_left(EntryField* f) {
    uint16_t target = 0;
    for (uint16_t p = f->cursor - 1; p >= 1; --p) {
        if (!entry_is_word_char(char_at(f, p - 1)) && entry_is_word_char(char_at(f, p))) {
            target = p;
            break;
        }
    }
    f->cursor = target;
    entry_field_go_to_cursor(f);
}

// Over the rest of this word and the separators behind it: the next word's start, or the end.
void word_right(EntryField* f) {
    uint16_t p = f->cursor;
    while (p < f->length && entry_is_word_char(char_at(f, p))) ++p;
    while (p < f->length && !entry_is_word_char(char_at(f, p))) ++p;
    f->cursor = p;
    entry_field_go_to_cursor(f);
}

// The letter under the cursor as the case key makes it, or 0 when the key does nothing there.
uint8_t case_changed(KeyCode key, uint8_t ch) {
    switch (key) {
    case KEY_ALT_1: return is_upper(ch) ? ch + 32 : 0;
    case KEY_ALT_2: return is_lower(ch) ? ch - 32 : 0;
    default: return is_upper(ch) ? ch + 32 : is_lower(ch) ? ch - 32 : 0;
    }
}

void change_case(EntryField* f, KeyCode key) {
    if (f->cursor == f->length) return;
    const uint8_t changed = case_changed(key, char_at(f, f->cursor));
    if (changed == 0) return;
    // Printed, then back onto it by position: from the row's last column a backspace would
    // not come back.
    markup_printf(f->screen, "%c", changed);
    entry_field_go_to_cursor(f);
    f->text[f->cursor] = static_cast<char>(changed);
}

void extended_key(EntryField* f, KeyCode key) {
    if (entry_field_common_key(f, key)) return;
    switch (key) {
    case KEY_CTRL_LEFT:
        if (f->cursor != 0) word_left(f);
        break;
    case KEY_CTRL_RIGHT:
        if (f->cursor != f->length) word_right(f);
        break;
    case KEY_ALT_1:
    case KEY_ALT_2:
    case KEY_ALT_3: change_case(f, key); break;
    default: break;  // no binding
    }
}

void character_key(EntryField* f, uint8_t ch) {
    if (f->insert && f->length >= f->max_length) return;  // full
    if (f->cursor >= f->max_length) return;
    entry_field_enter(f, ch);
}

}  // namespace

int entry_is_word_char(uint8_t ch) { return (is_upper(ch) || is_lower(ch) || (ch >= '0' && ch <= '9')) ? 1 : 0; }

EntryResult entry_edit_text(TextScreen* screen, char* buffer, const char* fill, uint16_t max_length, bool* typed_over) {
    EntryField field{screen, buffer, fill, max_length};
    entry_field_begin(&field);
    const PointerScope pointing([&field](const PcPointer& report) { return entry_field_pointer_keys(field, report); });
    if (typed_over != nullptr) *typed_over = false;
    for (;;) {
        const KeyCode key = kbd_read(screen);
        if (key == KEY_ENTER || key == KEY_ESC) {
            entry_field_end(&field);
            return key == KEY_ENTER ? ENTRY_ACCEPTED : ENTRY_CANCELLED;
        }
        const std::string before(buffer, field.length);
        if (key == KEY_CTRL_Y || key == KEY_BACKSPACE)
            entry_field_common_key(&field, key);
        else if (key >= 0x100)
            extended_key(&field, key);
        else if (key != 0)
            character_key(&field, static_cast<uint8_t>(key));
        if (typed_over != nullptr && std::string_view(buffer, field.length) != before) *typed_over = true;
    }
}
