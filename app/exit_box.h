// The exit box's sittings (exit_box.cpp).
#pragma once

#include "app/editor.h"
#include "data/enemy_file.h"

// The exit box over the main screen as drawn, one sitting each. On the way out after a change:
// the exit question, and after its yes, when the file on disk is no longer the one loaded or
// no longer holds what was loaded, the changed question in the same box instead.
ExitAnswer editor_ask_before_leaving(EditorState* state);
// The changed question alone, for a save that found the change itself.
ExitAnswer editor_ask_about_change(EditorState* state, EnemyFileChange change);
