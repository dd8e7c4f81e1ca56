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
EntryResult entry_edit_text(TextScreen* screen, char* buffer, const char* fill, uint16_t max_length);
int entry_is_word_char(uint8_t ch);

// Edits `value` in ten cells at the global screen's cursor; leaves the number typed in
// entry_number_value.
EntryResult entry_edit_number(int32_t value, const char* fill);
int entry_number_too_large(const char* candidate);
extern int32_t entry_number_value;
