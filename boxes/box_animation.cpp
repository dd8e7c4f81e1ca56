// The opening and closing animations: a frame that grows out of the box's centre, and one that
// narrows sideways towards it, one step per vertical retrace. A key pressed meanwhile cuts the
// animation short and is left waiting for the caller.
#include <algorithm>

#include "boxes/box_area.h"
#include "boxes/box_cells.h"
#include "boxes/popup_box.h"
#include "screen/keyboard.h"
#include "screen/waits.h"

namespace {

// The cells strictly between columns l and r of `row` as one block fill, straight into the
// write target. A run that would start past the screen's last cell is not drawn at all.
void fill_run(PopupBox* box, uint8_t ch, uint8_t l, uint8_t r, uint8_t row) {
    if (r <= l + 1) return;
    TextScreen* s = &box->own_screen;
    const unsigned offset = 160u * row + 2u * l + 2u;
    if (offset >= SCREEN_BYTES) return;
    const unsigned bytes = std::min((r - l) * 2u - 2u, SCREEN_BYTES - offset);
    screen_fill_cells(s, s->target_base + offset, ch, static_cast<uint16_t>(bytes));
}

// One row of the frame: its left part, the run between, and its right part.
void draw_frame_row(PopupBox* box, int first_part, uint8_t l, uint8_t r, uint8_t row) {
    box_go_to(box, l, row);
    box_store_part(box, first_part);
    screen_set_attr(&box->own_screen, box->frame_attrs[first_part + 1]);
    fill_run(box, box->frame_chars[first_part + 1], l, r, row);
    box_go_to(box, r, row);
    box_store_part(box, first_part + 2);
}

uint8_t centre(uint8_t low, uint8_t high) { return static_cast<uint8_t>(low + (high - low) / 2); }

}  // namespace

void box_draw_frame(PopupBox* box, BoxFrame frame) {
    const uint8_t l = frame.left, r = frame.right;
    draw_frame_row(box, 0, l, r, frame.top);
    for (unsigned row = frame.top + 1u; row < frame.bottom; ++row)
        draw_frame_row(box, 3, l, r, static_cast<uint8_t>(row));
    draw_frame_row(box, 6, l, r, frame.bottom);
}

void box_explode(PopupBox* box) {
    const uint8_t cx = centre(box->left, box->right);
    const uint8_t cy = centre(box->top, box->bottom);
    uint8_t l = cx - 1, r = cx + 1, t = cy - 1, b = cy + 1;
    if (!box->background_fresh) {
        box_save_background(box);
        box->background_fresh = 1;
    }
    for (bool first_pass = true;; first_pass = false) {
        retrace_wait(&box->own_screen);
        box_draw_frame(box, {l, t, r, b});
        if (l != box->left) --l;
        if (r != box->right) ++r;
        if (!first_pass) {
            if (t != box->top) --t;
            if (b != box->bottom) ++b;
        }
        if (kbd_key_waiting(&box->own_screen)) break;
        if (l == box->left && r == box->right && t == box->top && b == box->bottom) break;
    }
    box_draw(box);
}

int box_implode(PopupBox* box) {
    if (!box->is_open) return 1;
    const uint8_t cx = centre(box->left, box->right);
    const uint8_t stop_left = cx - 1, stop_right = cx + 1;
    uint8_t l = box->left, r = box->right;
    for (;;) {
        retrace_wait(&box->own_screen);
        box_put_back_area(box);
        box_draw_frame(box, {l, box->top, r, box->bottom});
        if (l != stop_left) ++l;
        if (r != stop_right) --r;
        if (kbd_key_waiting(&box->own_screen)) break;
        if (l == stop_left && r == stop_right) break;
    }
    return box_close(box) ? 1 : 0;
}
