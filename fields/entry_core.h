// The editing core the text and the numeric entry fields are built on (not for their callers,
// who use entry_fields.h): EntryField, the state of one edit, and the entry_field_ steps both
// fields share: start-up, drawing, moving the cursor and the keys both bind alike.
#pragma once

#include <cstdint>
#include <optional>

#include "screen/keyboard.h"
#include "screen/pointer_map.h"
#include "screen/text_screen.h"

struct EntryField {
    TextScreen* screen;
    char* text;        // the edited text, always zero-terminated after `length` characters
    const char* fill;  // markup showing one cell, printed for every empty position
    uint16_t max_length;
    uint8_t start_column = 0, start_row = 0;  // 1-based
    uint16_t length = 0;
    uint16_t cursor = 0;  // index of the character under the screen cursor, 0 to length
    bool insert = true;
};

// Shows the fill and the text (cut at max_length) at the screen cursor, in insert mode.
void entry_field_begin(EntryField* f);
// Sets the underline cursor the field always returns with.
void entry_field_end(EntryField* f);

// The keys both fields bind alike: Ctrl-Y, Backspace, Del, F6, Home, End, Left, Right, Ins.
// Returns false when `key` is none of them.
bool entry_field_common_key(EntryField* f, KeyCode key);

void entry_field_go_to_cursor(EntryField* f);

// Entering a character at the cursor once it is allowed: at the end it is added behind the
// text, in overwrite mode it replaces the one under the cursor, in insert mode it goes in.
void entry_field_enter(EntryField* f, uint8_t ch);

// What the pointer does in a field: a click on one of its cells puts the cursor at that
// character (at the end of the text when the cell lies past it), as Home then Right that many
// times does. Nothing of the field's to answer otherwise: the screen around it answers.
std::optional<PointerKeys> entry_field_pointer_keys(const EntryField& f, const PcPointer& report);
