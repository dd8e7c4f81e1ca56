// The main screen's command keys, moving between levels and monsters, and the effects switch
// (navigation.cpp).
#pragma once

#include "app/editor.h"
#include "screen/keyboard.h"

bool editor_is_command_key(KeyCode key);
// Reads key presses until a command key arrives; other keys, and characters that came with no
// key of their own (a paste), are dropped.
KeyCode editor_wait_command_key();
void editor_navigate(EditorState* state, KeyCode key);
void editor_toggle_effects(EditorState* state);
// The header's effects indicator: white when the effects are on, dark grey when off.
void editor_set_spfx_text(EditorState* state);
