// Write targets (text pages 0-3 or the off-screen buffer) and rectangles of the write target.
// Rectangles are 0-based with an exclusive right and bottom.
#pragma once

#include <cstdint>

#include "screen/text_screen.h"

void screen_select_target(TextScreen* s, uint8_t target, uint8_t track);
void screen_show_page(TextScreen* s, uint8_t page);

void screen_fill_rect(TextScreen* s, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, uint8_t ch);
uint16_t screen_rect_bytes(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom);
void screen_save_rect(TextScreen* s, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, uint8_t* buffer);
void screen_restore_rect(TextScreen* s, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom,
                         const uint8_t* buffer);

enum ShiftDirection : uint8_t { SHIFT_UP = 1, SHIFT_DOWN = 2, SHIFT_LEFT = 3, SHIFT_RIGHT = 4 };
void screen_shift_rect(TextScreen* s, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, uint16_t amount,
                       uint8_t direction);
void screen_rotate_rect(TextScreen* s, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, uint16_t amount,
                        uint8_t direction);
