// PopupBox: a framed, titled, shadowed box that keeps what lies under it and puts it back.
// Frame parts, index 0-8: top-left, top, top-right, left, interior, right, bottom-left,
// bottom, bottom-right.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "screen/text_screen.h"

struct BoxRect {  // 1-based corners for box_construct, 0-based for box_set_position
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
    uint8_t left = 0, right = 0, top = 0, bottom = 0;  // 0-based, ends included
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

PopupBox* box_construct(PopupBox* storage, BoxRect rect, const uint8_t* frame_chars,
                        const uint8_t* frame_attrs, BoxSettings settings, const char* title,
                        uint8_t save_background);
void box_destroy(PopupBox* box, unsigned flags);
void box_draw(PopupBox* box);
int box_close(PopupBox* box);
void box_save_background(PopupBox* box);
void box_set_position(PopupBox* box, BoxRect rect);
void box_set_frame_chars(PopupBox* box, const uint8_t* chars);
void box_set_frame_attrs(PopupBox* box, const uint8_t* attrs);
void box_set_settings(PopupBox* box, BoxSettings settings);
void box_set_title(PopupBox* box, const char* title);
int box_is_open(const PopupBox* box);

// Animations: the frame grows out of the centre on opening and narrows to it on closing, one
// step per vertical retrace; a waiting key cuts them short and stays waiting.
void box_explode(PopupBox* box);
int box_implode(PopupBox* box);
void box_draw_frame(PopupBox* box, uint8_t l, uint8_t t, uint8_t r, uint8_t b);
