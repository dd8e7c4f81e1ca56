// What the console demo shows where (0-based rows and columns of its 80x25 screen) and the
// protocol a test follows with it: each step names itself on the status row and waits for a
// key; then "READY", and every key after that is echoed as "KEY xxxx" (its KeyCode in hex) at
// the bottom of the key log, until Ctrl-Q ends the demo on a cleared screen that says
// "DEMO ENDED".
#pragma once

#include <cstdint>

namespace demo {

inline constexpr int TITLE_ROW = 0;
inline constexpr int FOREGROUND_ROW = 2;  // "0".."F" at FOREGROUND_COLUMN + i in colour i on black
inline constexpr int BACKGROUND_ROW = 3;  // "0".."7" at BACKGROUND_COLUMN + i, white on colour i
inline constexpr int FOREGROUND_COLUMN = 12;
inline constexpr int BACKGROUND_COLUMN = 12;
inline constexpr int BLINK_COLUMN = 22;  // on BACKGROUND_ROW: "B" blinking yellow on black (8Eh)
inline constexpr uint8_t BLINK_ATTRIBUTE = 0x8E;
inline constexpr int WORDS_ROW = 4;  // a markup line of words in their colours
inline constexpr const char* WORDS_TEXT = "green red yellow blue";
inline constexpr int BYTES_ROW = 6;  // the bytes below stored as cells from BYTES_COLUMN
inline constexpr int BYTES_COLUMN = 12;
inline constexpr uint8_t BYTES[] = {0x01, 0x03, 0x1B, 0x7F, 0xB0, 0xDB};
inline constexpr const char* BYTE_GLYPHS[] = {"☺", "♥", "←", "⌂", "░", "█"};

inline constexpr int STATUS_ROW = 8;                              // the step's name, left-aligned
inline constexpr int CURSOR_ROW = 9;                              // where each step puts the cursor
inline constexpr const char* STEP_UNDERLINE = "SHAPE UNDERLINE";  // 7-8, at UNDERLINE_COLUMN
inline constexpr const char* STEP_BLOCK = "SHAPE BLOCK";          // 1-8, at BLOCK_COLUMN
inline constexpr const char* STEP_HIDDEN = "SHAPE HIDDEN";        // 3-0, at HIDDEN_COLUMN
inline constexpr const char* STEP_FADE = "FADE";                  // no key: fades and restores
inline constexpr const char* STEP_READY = "READY";                // underline at UNDERLINE_COLUMN
inline constexpr int UNDERLINE_COLUMN = 20;
inline constexpr int BLOCK_COLUMN = 30;
inline constexpr int HIDDEN_COLUMN = 40;

inline constexpr int COUNT_ROW = 10;  // "KEYS 00012": keys echoed so far
inline constexpr int LOG_TOP = 12;    // the last LOG_ROWS keys, the newest on the last row
inline constexpr int LOG_ROWS = 12;
inline constexpr int HELP_ROW = 24;
inline constexpr uint16_t END_KEY = 0x11;                // Ctrl-Q
inline constexpr const char* ENDED_TEXT = "DEMO ENDED";  // row 0 of the final, cleared screen

}  // namespace demo
