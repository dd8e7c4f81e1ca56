// The notice box at start-up (start_notice.cpp).
#pragma once

#include "app/editor.h"

// A box over the main screen, before the first command, when the table cannot be saved as it
// stands (read-only, in use by another editor) or a save that died was undone at the load;
// any key goes on. Nothing when there is nothing to say.
void editor_show_start_notice(EditorState* state);
