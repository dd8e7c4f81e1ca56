// The pointer as the PC's mouse driver served it to programs, and the one stream of input a
// console hands the machine: keystrokes and pointer reports, in the order they came.
//
//   mouse 0Ch      set user-defined event handler: the program's routine, called with each
//                  report (here when the program next asks the keyboard for a key, in order
//                  with the keys typed before and after it)
//   keyboard 05h   store a keystroke in the keyboard buffer (pc_kbd_store in pc.h), which is
//                  how a handler answers a report: with the keys it stands for
//
// A report is only ever a place and what was done there; it is never taken as a character.
#pragma once

#include <cstdint>
#include <functional>
#include <variant>

#include "pc/pc.h"

// A click is the primary button pressed, or a tap. A horizontal wheel or swipe is reported as
// a wheel with shift set, left as up, right as down. Releases and motion are not reported.
enum class PcPointerAction : uint8_t { click, wheel_up, wheel_down };

struct PcPointer {
    PcPointerAction action = PcPointerAction::click;
    uint8_t column = 0, row = 0;  // the cell of the 80x25 frame, 0-based
    bool shift = false;
    bool operator==(const PcPointer&) const = default;
};

// What a console reads: a keystroke or a pointer report.
using PcInput = std::variant<PcKeystroke, PcPointer>;

using PcMouseHandler = std::function<void(const PcPointer&)>;

// Installs the program's pointer handler (an empty one: none, and reports are dropped) and
// yields the one it replaces, so that a screen can put its caller's back when it closes.
PcMouseHandler pc_mouse_set_handler(PcMouseHandler handler);
