// The numeric entry field: ten digit cells on the global screen. Every digit that would make a
// ten-digit number of 2100000000 or more is refused, so a typed number fits a signed 32 bits.
#include <charconv>
#include <cstdint>
#include <cstring>

#include "fields/entry_core.h"
#include "fields/entry_fields.h"
#include "screen/keyboard.h"

int32_t entry_number_value = 0;

namespace {

constexpr size_t NUMBER_ARRAY_BYTES = 20;

bool is_digit(KeyCode key) { return key >= '0' && key <= '9'; }

// The text as it would be after the digit: added at the end, put in place of the one under
// the cursor, or inserted at the cursor.
void build_candidate(const EntryField* f, char digit, char* candidate) {
    std::memset(candidate, 0, NUMBER_ARRAY_BYTES);
    std::memcpy(candidate, f->text, f->length);
    if (f->cursor == f->length) {
        candidate[f->length] = digit;
    } else if (!f->insert) {
        candidate[f->cursor] = digit;
    } else {
        std::memmove(candidate + f->cursor + 1, candidate + f->cursor, f->length - f->cursor);
        candidate[f->cursor] = digit;
    }
}

void digit_key(EntryField* f, KeyCode key) {
    if (key == '0' && f->cursor == 0) return;  // no typed leading zero
    if (f->insert && f->length >= ENTRY_NUMBER_DIGITS) return;
    if (f->cursor >= ENTRY_NUMBER_DIGITS) return;
    if (!is_digit(key)) return;
    char candidate[NUMBER_ARRAY_BYTES];
    build_candidate(f, static_cast<char>(key), candidate);
    if (entry_number_too_large(candidate)) return;
    entry_field_enter(f, static_cast<uint8_t>(key));
}

// Digit by digit in 32-bit arithmetic that keeps the low 32 bits, so a ten-digit text shown
// for a large or negative value comes back as the same 32 bits.
int32_t text_value(const char* text) {
    uint32_t value = 0;
    for (const char* p = text; *p; ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
    return static_cast<int32_t>(value);
}

}  // namespace

int entry_number_too_large(const char* candidate) {
    if (std::strlen(candidate) < static_cast<size_t>(ENTRY_NUMBER_DIGITS)) return 0;
    if (candidate[0] > '2') return 1;
    if (candidate[0] == '2' && candidate[1] >= '1') return 1;
    return 0;
}

EntryResult entry_edit_number(int32_t value, const char* fill) {
    char text[NUMBER_ARRAY_BYTES] = {};
    const uint32_t shown = static_cast<uint32_t>(value);
    std::to_chars(text, text + ENTRY_NUMBER_DIGITS, shown);  // at most 10 digits
    EntryField field{&g_screen, text, fill, ENTRY_NUMBER_DIGITS};
    entry_field_begin(&field);
    const PointerScope pointing([&field](const PcPointer& report) { return entry_field_pointer_keys(field, report); });
    for (;;) {
        const KeyCode key = kbd_read(&g_screen);
        // Ctrl-C cancels as Esc does: a number field has no use for the character.
        if (key == KEY_ENTER || key == KEY_ESC || key == KEY_CTRL_C) {
            entry_field_end(&field);
            entry_number_value = text_value(text);
            return key == KEY_ENTER ? ENTRY_ACCEPTED : ENTRY_CANCELLED;
        }
        if (key == KEY_CTRL_Y || key == KEY_BACKSPACE || key >= 0x100)
            entry_field_common_key(&field, key);  // other extended keys have no binding
        else
            digit_key(&field, key);
    }
}
