// PopupBox: a framed, titled, shadowed box that keeps what lies under it and puts it back.
// Frame parts, index 0-8: top-left, top, top-right, left, interior, right, bottom-left,
// bottom, bottom-right.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "pc/pointer.h"
#include "screen/text_screen.h"

// Where a box goes, as its caller gives it: the 1-based screen columns (1-80) of its left and
// right sides and rows (1-25) of its top and bottom edges. box_construct takes these; a box
// keeps them 0-based.
struct BoxRect {
    uint8_t left, top, right, bottom;
};

// A frame as a box keeps and draws it: the 0-based columns (0-79) of its sides and rows (0-24)
// of its edges, both ends included; the same numbers as PopupBox's left, top, right, bottom.
struct BoxFrame {
    uint8_t left, top, right, bottom;
};

struct BoxSettings {
    uint8_t shadow_char;
    uint8_t shadow_attr;
    uint16_t shadow_by_attr;  // nonzero: shadow cells keep their character, take shadow_attr
    uint16_t shadow_on;       // 1 or 0
    uint8_t erase_attr;
    uint8_t erase_char;
};

struct PopupBox {
    std::array<uint8_t, 9> frame_chars{};
    std::array<uint8_t, 9> frame_attrs{};
    BoxSettings settings{};
    uint16_t is_open = 0;
    uint8_t left = 0, right = 0, top = 0, bottom = 0;  // 0-based, ends included (BoxFrame)
    std::unique_ptr<char[]> title;
    uint8_t save_background = 0;
    uint8_t title_width = 0;
    std::unique_ptr<uint8_t[]> background;
    TextScreen own_screen;
    uint16_t background_fresh = 0;
    // Bytes held by `background`: a setter must not grow the area past it, and a box whose
    // area no longer fits blanks instead of saving or restoring.
    uint16_t background_bytes = 0;
};

// Builds a closed box at `rect` in `storage`, or in storage of its own from the heap when
// `storage` is null. Copies the frame parts, the settings and the title. Yields the box, or
// null when the heap gave no storage for it.
PopupBox* box_construct(PopupBox* storage, BoxRect rect, const uint8_t* frame_chars, const uint8_t* frame_attrs,
                        BoxSettings settings, const char* title, uint8_t save_background);
// Gives back the box's background, title copy and screen buffers, and with bit 0 of `flags`
// set the box's own storage too (only for a box box_construct took from the heap). No result:
// it cannot fail. Does nothing for a null box, and leaves the display as it is, even when the
// box is open.
void box_destroy(PopupBox* box, unsigned flags);
// Draws the whole box at once when the next vertical retrace begins and marks it open; first
// saves what lies under it, unless box_explode has just done so.
void box_draw(PopupBox* box);
// Puts back what lay under an open box (or blanks its area) and marks it closed. Yields 0 when
// it closed an open box, 1 when the box was not open and nothing was done.
int box_close(PopupBox* box);
void box_save_background(PopupBox* box);
// Moves the box to `frame`, stored as given. The background keeps its size: an area grown past
// it is blanked at closing instead of saved and put back.
void box_set_position(PopupBox* box, BoxFrame frame);
void box_set_frame_chars(PopupBox* box, const uint8_t* chars);
void box_set_frame_attrs(PopupBox* box, const uint8_t* attrs);
void box_set_settings(PopupBox* box, BoxSettings settings);
void box_set_title(PopupBox* box, const char* title);
int box_is_open(const PopupBox* box);
// Whether the report's cell lies on the box's frame or inside it (its shadow is outside).
bool box_covers(const PopupBox* box, const PcPointer& report);

// Animations: the frame grows out of the centre on opening and narrows to it on closing, one
// step per vertical retrace; a waiting key cuts them short and stays waiting.
void box_explode(PopupBox* box);
// Yields 1 when the box was not open (nothing is drawn), else what the closing box_close
// yields: 0.
int box_implode(PopupBox* box);
// One animation frame: the frame parts over `frame`, at once, without touching the box's state.
void box_draw_frame(PopupBox* box, BoxFrame frame);
