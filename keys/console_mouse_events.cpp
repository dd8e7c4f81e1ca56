/*
 * Turns one console mouse event into at most one pointer report in frame cells. The held buttons
 * are stored first, then the event takes either the wheel path or the click path. The caller has
 * to pass the same state with the events in order, since a click is found by comparing the buttons
 * now with those of the event before.
 */
#include "keys/console_mouse_events.h"

#include <algorithm>
#include <utility>

#include "pc/console.h"

namespace {

constexpr uint32_t CONSOLE_SHIFT_PRESSED = 0x0010;
// Of a wheel's dwButtonState, the buttons are the low word; the high word is the turn, signed.
constexpr uint32_t BUTTONS_MASK = 0xFFFF;

// The cast back to 16 bits restores the sign: 0xFF880000 shifts to 0xFF88, which is -120.
int16_t wheel_turn(uint32_t button_state) { return static_cast<int16_t>(button_state >> 16); }

std::optional<PcPointerAction> wheel_action(const ConsoleMouseEvent& event) {
    const int16_t turn = wheel_turn(event.button_state);
    if (turn == 0) return std::nullopt;
    if (event.event_flags & CONSOLE_MOUSE_HWHEELED)  // right is positive
        return turn > 0 ? PcPointerAction::wheel_down : PcPointerAction::wheel_up;
    return turn > 0 ? PcPointerAction::wheel_up : PcPointerAction::wheel_down;  // away is positive
}

bool is_wheel(const ConsoleMouseEvent& event) {
    return (event.event_flags & (CONSOLE_MOUSE_WHEELED | CONSOLE_MOUSE_HWHEELED)) != 0;
}

// A press or the second press of a double click; a move reports the buttons only as held.
bool is_press_or_release(const ConsoleMouseEvent& event) { return (event.event_flags & ~CONSOLE_DOUBLE_CLICK) == 0; }

}  // namespace

std::optional<PcPointer> pc_pointer_for_console_event(const ConsoleMouseEvent& event, ConsoleFrameOrigin origin,
                                                      ConsoleMouseState& state) {
    const uint32_t buttons = event.button_state & BUTTONS_MASK;
    // Stored ahead of the early returns, so that events that report nothing still count. Otherwise
    // a release would go unseen and the next press would look like a held button.
    const uint32_t before = std::exchange(state.buttons, buttons);
    const int column = event.column - origin.column;
    const int row = event.row - origin.row;
    PcPointer report;
    report.shift = (event.control_state & CONSOLE_SHIFT_PRESSED) != 0;
    if (is_wheel(event)) {
        const std::optional<PcPointerAction> action = wheel_action(event);
        if (!action) return std::nullopt;
        report.action = *action;
        report.shift = report.shift || (event.event_flags & CONSOLE_MOUSE_HWHEELED) != 0;
        // Clamped before narrowing: a column of -20 cast straight to uint8_t would become 236.
        report.column = static_cast<uint8_t>(std::clamp(column, 0, FRAME_COLUMNS - 1));
        report.row = static_cast<uint8_t>(std::clamp(row, 0, FRAME_ROWS - 1));
        return report;
    }
    const bool pressed = (buttons & CONSOLE_LEFT_BUTTON) && !(before & CONSOLE_LEFT_BUTTON);
    if (!pressed || !is_press_or_release(event)) return std::nullopt;
    if (column < 0 || column >= FRAME_COLUMNS || row < 0 || row >= FRAME_ROWS) return std::nullopt;
    report.action = PcPointerAction::click;
    report.column = static_cast<uint8_t>(column);
    report.row = static_cast<uint8_t>(row);
    return report;
}
