// The editor's boxes and the cursor shape around them (boxes_and_cursor.cpp), shared by the
// commands, the questions, the notice and the help.
#pragma once

#include "app/editor.h"
#include "boxes/popup_box.h"

void editor_build_boxes(EditorState* state);
void editor_destroy_boxes(EditorState* state);
// Opens and closes a box the way the effects flag says.
void editor_open_box(EditorState* state, PopupBox* box);
void editor_close_box(EditorState* state, PopupBox* box);
// The cursor shape on the main screen and in the fields (start line 7, end line 8), and hidden
// (start line 3 after end line 0) while a box animates and while the exit question is open.
void editor_show_cursor();
void editor_hide_cursor();
