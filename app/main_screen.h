// The main screen (main_screen.cpp).
#pragma once

#include <optional>

#include "app/editor.h"
#include "screen/pointer_map.h"

void editor_draw_main_screen(EditorState* state);

// The main screen's key-help line on row 25, exactly one row wide.
extern const char* const EDITOR_MAIN_KEY_HELP;

// What the pointer does on the main screen: a click on a field's line gives its number key, a
// click on an item of the key help its key; the wheel turns through the monsters (down: the next,
// as Right; up: the previous, as Left), and with Shift through the levels (down: the next, as
// Up; up: the previous, as Down). Anything else gives no key.
std::optional<PointerKeys> editor_main_screen_pointer_keys(const EditorState& state, const PcPointer& report);
