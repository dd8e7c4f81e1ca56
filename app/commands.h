// The seven field commands (commands.cpp).
#pragma once

#include <optional>

#include "app/editor.h"
#include "screen/keyboard.h"
#include "screen/pointer_map.h"

// The command of the field whose key this is (the keys 1 to 7 of the fields' table); any other
// key does nothing.
void editor_run_command(EditorState* state, KeyCode key);

// The key-help line on row 25 while a field is edited, exactly one row wide.
extern const char* const EDITOR_FIELD_KEY_HELP;

// What the pointer does while a field is edited in `box`, around what the field does itself
// (entry_field_pointer_keys): a click on [ESC], [ENTER] or [CTRL-Y] of the key help gives that
// key, a click outside the box cancels as Esc does; nothing else gives a key.
std::optional<PointerKeys> editor_field_box_pointer_keys(const PopupBox* box, const PcPointer& report);
