// F1's help box (help_box.cpp).
#pragma once

#include "app/editor.h"

// F1: the help box listing every key, until any key press.
void editor_show_help(EditorState* state);

// The help box's lines, in its interior from its second row.
extern const char* const EDITOR_HELP_LINES[];
extern const int EDITOR_HELP_LINE_COUNT;
