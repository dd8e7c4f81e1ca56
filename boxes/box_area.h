// The area a box saves, puts back or blanks: its frame, and with a shadow the two columns to
// the right and the row below. Shared by the drawing and the animations.
#pragma once

#include <cstdint>

#include "boxes/popup_box.h"

// 0-based, end-exclusive, as the rectangle operations take it.
struct BoxArea {
    uint16_t left, top, right, bottom;
};

inline BoxArea box_area(const PopupBox* box) {
    const uint16_t extra_columns = box->settings.shadow_on ? 3 : 1;
    const uint16_t extra_rows = box->settings.shadow_on ? 2 : 1;
    return {box->left, box->top, static_cast<uint16_t>(box->right + extra_columns),
            static_cast<uint16_t>(box->bottom + extra_rows)};
}

// Puts back what lay under the area, or blanks it when the box keeps no background; is_open
// is left as it is.
void box_put_back_area(PopupBox* box);
