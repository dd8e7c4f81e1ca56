// The seven field commands (commands.cpp).
#pragma once

#include "app/editor.h"
#include "screen/keyboard.h"

// The command of the field whose key this is (the keys 1 to 7 of the fields' table); any other
// key does nothing.
void editor_run_command(EditorState* state, KeyCode key);

// The key-help line on row 25 while a field is edited, exactly one row wide.
extern const char* const EDITOR_FIELD_KEY_HELP;
