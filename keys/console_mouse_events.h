// The pointer report a Windows console mouse event stands for (ReadConsoleInputW's
// MOUSE_EVENT_RECORD), in the cells of the 80x25 frame.
//
// Portable on purpose, as console_key_events.h is: Windows' values are restated here, the
// mapping is a pure function that the tests of every build check, and only the console that
// reads the events needs <windows.h>.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/pointer.h"

// A mouse event as the console reports it.
struct ConsoleMouseEvent {
    int16_t column = 0, row = 0;  // dwMousePosition: a cell of the console's screen buffer
    uint32_t button_state = 0;    // dwButtonState: the buttons held; for a wheel, its turn above
    uint32_t control_state = 0;   // dwControlKeyState: SHIFT_PRESSED and the others
    uint32_t event_flags = 0;     // dwEventFlags: 0 for a press or release, else what moved
};

// dwButtonState and dwEventFlags bits.
inline constexpr uint32_t CONSOLE_LEFT_BUTTON = 0x0001;  // FROM_LEFT_1ST_BUTTON_PRESSED
inline constexpr uint32_t CONSOLE_MOUSE_MOVED = 0x0001;
inline constexpr uint32_t CONSOLE_DOUBLE_CLICK = 0x0002;
inline constexpr uint32_t CONSOLE_MOUSE_WHEELED = 0x0004;
inline constexpr uint32_t CONSOLE_MOUSE_HWHEELED = 0x0008;

// What a console remembers between its mouse events: which buttons were held, so that a press
// is told from a button that was already down (a move with it held, another button pressed).
struct ConsoleMouseState {
    uint32_t buttons = 0;
};

// The screen buffer's cell where the frame's top left cell shows: the console window's top left
// in the buffer, plus the frame's place in the window when it is centred in a larger one.
struct ConsoleFrameOrigin {
    int column = 0, row = 0;
};

// The report for the event, or none. A click is the left button going down (the second press of
// a double click too: that is a second click); the wheel turned away from the user is wheel up,
// towards the user wheel down, and the horizontal wheel is the wheel with Shift, right as down.
// Shift held sets shift. A click outside the frame is none; a wheel turned outside it counts in
// the frame's nearest cell, since where the wheel turns does not matter to what it does.
// Releases, moves and the other buttons are none; `state` follows the buttons through them all.
std::optional<PcPointer> pc_pointer_for_console_event(const ConsoleMouseEvent& event, ConsoleFrameOrigin origin,
                                                      ConsoleMouseState& state);
