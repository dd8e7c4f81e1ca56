// The main screen (main_screen.cpp).
#pragma once

#include "app/editor.h"

void editor_draw_main_screen(EditorState* state);

// The main screen's key-help line on row 25, exactly one row wide.
extern const char* const EDITOR_MAIN_KEY_HELP;
