// The two entry fields callers use: the one-line text field and the ten-digit numeric field,
// both with insert and overwrite editing, and the results that say how an edit ended.
#pragma once

#include <cstdint>

#include "screen/text_screen.h"

using EntryResult = uint16_t;
inline constexpr EntryResult ENTRY_ACCEPTED = 10;
inline constexpr EntryResult ENTRY_CANCELLED = 20;

inline constexpr int ENTRY_NUMBER_DIGITS = 10;

// Edits the zero-terminated `buffer` (room for max_length + 1 bytes) at the screen's cursor.
// With `typed_over`, says whether any key changed the text (even to what it was again): a text
// no key changed may stand for more than the field shows, and its caller stores nothing then.
// Ctrl-C is the character 03h here, as any other control character.
EntryResult entry_edit_text(TextScreen* screen, char* buffer, const char* fill, uint16_t max_length,
                            bool* typed_over = nullptr);
int entry_is_word_char(uint8_t ch);

// Edits `value` in ten cells at the global screen's cursor; leaves the number typed in
// entry_number_value. Ctrl-C cancels as Esc does.
EntryResult entry_edit_number(int32_t value, const char* fill);
int entry_number_too_large(const char* candidate);
extern int32_t entry_number_value;
