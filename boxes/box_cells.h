// Drawing a box cell by cell through its own screen object, as the whole box and the animation
// frames both do: going to a 0-based cell, and storing one frame part in its colour.
#pragma once

#include "boxes/popup_box.h"

// The screen object takes 1-based positions; a box keeps 0-based ones.
inline void box_go_to(PopupBox* box, int column, int row) {
    screen_goto(&box->own_screen, static_cast<uint8_t>(column + 1), static_cast<uint8_t>(row + 1));
}

// Frame part `part` (0-8) at the cursor, which moves one cell on.
inline void box_store_part(PopupBox* box, int part) {
    screen_set_attr(&box->own_screen, box->frame_attrs[part]);
    screen_store_char(&box->own_screen, box->frame_chars[part]);
}
