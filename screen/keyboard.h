// The keyboard as the screen library reads it: keys as KeyCodes, waiting or not, the echoing
// reader and the yes/no question.
#pragma once

#include <cstdint>

#include "pc/us_keyboard.h"
#include "screen/text_screen.h"

// The ASCII byte when it is not zero, else EXTENDED_KEY (100h) + the scan code.
using KeyCode = uint16_t;

inline constexpr KeyCode KEY_CTRL_C = 3;
inline constexpr KeyCode KEY_BACKSPACE = 8;
inline constexpr KeyCode KEY_TAB = 9;
inline constexpr KeyCode KEY_ENTER = 13;
inline constexpr KeyCode KEY_CTRL_Y = 25;
inline constexpr KeyCode KEY_ESC = keycode_of(ESC_KEY);
inline constexpr KeyCode KEY_SHIFT_TAB = keycode_of(SHIFT_TAB_KEY);
inline constexpr KeyCode KEY_F1 = 0x13B;
inline constexpr KeyCode KEY_F2 = 0x13C;
inline constexpr KeyCode KEY_F6 = 0x140;
inline constexpr KeyCode KEY_HOME = 0x147;
inline constexpr KeyCode KEY_UP = 0x148;
inline constexpr KeyCode KEY_PGUP = 0x149;
inline constexpr KeyCode KEY_LEFT = 0x14B;
inline constexpr KeyCode KEY_RIGHT = 0x14D;
inline constexpr KeyCode KEY_END = 0x14F;
inline constexpr KeyCode KEY_DOWN = 0x150;
inline constexpr KeyCode KEY_PGDN = 0x151;
inline constexpr KeyCode KEY_INS = 0x152;
inline constexpr KeyCode KEY_DEL = 0x153;
inline constexpr KeyCode KEY_CTRL_LEFT = 0x173;
inline constexpr KeyCode KEY_CTRL_RIGHT = 0x174;
inline constexpr KeyCode KEY_ALT_1 = 0x178;
inline constexpr KeyCode KEY_ALT_2 = 0x179;
inline constexpr KeyCode KEY_ALT_3 = 0x17A;

KeyCode kbd_read(TextScreen* s);
KeyCode kbd_read_echo(TextScreen* s);
// Waits for a key that was pressed. A character that came with scan code 0 had no key of its
// own (entered by its code with Alt and the keypad, or pasted into a terminal): it is dropped.
// For the reads where a key is a command; text fields take such characters through kbd_read.
KeyCode kbd_read_pressed(TextScreen* s);
int kbd_key_waiting(TextScreen* s);
int kbd_yes_no(TextScreen* s, uint16_t default_answer);
