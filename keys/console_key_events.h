// The BIOS keystroke a Windows console key event stands for (ReadConsoleInputW's
// KEY_EVENT_RECORD), by the same PC keyboard table the terminal's key decoder uses.
//
// Portable on purpose, with Windows' values restated here: the mapping is a pure function that the
// tests of every build check, and only the console that reads the events needs <windows.h>.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/pc.h"

// A key event as the console reports it.
struct ConsoleKeyEvent {
    bool key_down = true;
    uint16_t virtual_key = 0;    // VK_*: the key as the keyboard layout names it
    char16_t character = 0;      // the UTF-16 unit typed, 0 for none
    uint32_t control_state = 0;  // *_PRESSED, ENHANCED_KEY, the lock states
};

// dwControlKeyState bits.
inline constexpr uint32_t CONSOLE_RIGHT_ALT = 0x0001;
inline constexpr uint32_t CONSOLE_LEFT_ALT = 0x0002;
inline constexpr uint32_t CONSOLE_RIGHT_CTRL = 0x0004;
inline constexpr uint32_t CONSOLE_LEFT_CTRL = 0x0008;
inline constexpr uint32_t CONSOLE_SHIFT = 0x0010;

// The keystroke for the event, or none: key releases (but the one that ends an Alt+numpad
// entry, which carries its character), modifier keys on their own, and keys the PC keyboard
// service does not give (F11, F12, Windows keys, Alt with a key that has no Alt code).
std::optional<PcKeystroke> pc_key_for_console_event(const ConsoleKeyEvent& event);
