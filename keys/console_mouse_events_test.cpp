/*
 * Table-driven tests of the console mouse mapping. Each case feeds a run of events through one
 * remembered button state and compares the result of every event, reports and empty results alike.
 * The small builders put events together in buffer cells and expected reports in frame cells, and
 * the case's origin links the two. The three suites cover button changes, places in and around the
 * frame, and wheel turns.
 */
#include "keys/console_mouse_events.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Some of these values coincide, such as MIDDLE and WHEELED at 0x0004 or CTRL and HWHEELED at
// 0x0008. They belong to different fields of the event, so the argument's position in at() decides
// what a value means.
constexpr uint32_t LEFT = CONSOLE_LEFT_BUTTON;
constexpr uint32_t RIGHT = 0x0002;   // RIGHTMOST_BUTTON_PRESSED
constexpr uint32_t MIDDLE = 0x0004;  // FROM_LEFT_2ND_BUTTON_PRESSED
constexpr uint32_t SHIFT = 0x0010;   // SHIFT_PRESSED
constexpr uint32_t CTRL = 0x0008;    // LEFT_CTRL_PRESSED
constexpr uint32_t MOVED = CONSOLE_MOUSE_MOVED;
constexpr uint32_t DOUBLE = CONSOLE_DOUBLE_CLICK;
constexpr uint32_t WHEELED = CONSOLE_MOUSE_WHEELED;
constexpr uint32_t HWHEELED = CONSOLE_MOUSE_HWHEELED;

// A wheel's dwButtonState: the turn in the high word (120 a notch), the buttons held below it.
constexpr uint32_t turn(int16_t delta, uint32_t buttons = 0) {
    // Going through uint16_t keeps the bit pattern: -120 is 0xFF88 and ends as 0xFF880000, with
    // the low word clear for the buttons.
    return static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16 | buttons;
}

ConsoleMouseEvent at(int16_t column, int16_t row, uint32_t buttons, uint32_t flags = 0, uint32_t keys = 0) {
    // The struct holds the control keys before the event flags, the reverse of the parameters
    // here. Flags come first in at() because more cases need them than need keys.
    return {column, row, buttons, keys, flags};
}

PcPointer click(uint8_t column, uint8_t row, bool shift = false) {
    return {PcPointerAction::click, column, row, shift};
}
PcPointer wheel(PcPointerAction action, uint8_t column, uint8_t row, bool shift = false) {
    return {action, column, row, shift};
}
constexpr PcPointerAction UP = PcPointerAction::wheel_up;
constexpr PcPointerAction DOWN = PcPointerAction::wheel_down;

// A run of events from one state; the report each gives, in order.
struct Case {
    const char* what;
    std::vector<ConsoleMouseEvent> events;
    // Matched to events by index, with nullopt for an event that gives no report.
    std::vector<std::optional<PcPointer>> expected;
    // Left out, it is 0,0, and buffer cells and frame cells are then the same numbers.
    ConsoleFrameOrigin origin{};
};

// Lets GoogleTest print a case by its description instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.what; }

class ConsoleMouseEventTest : public testing::TestWithParam<Case> {};

TEST_P(ConsoleMouseEventTest, GivesThePointerReports) {
    const Case& c = GetParam();
    // Fatal on purpose: the loop indexes expected by the events' count and would read past its end
    // if the list were shorter.
    ASSERT_EQ(c.events.size(), c.expected.size());
    // Fresh for each case but kept across its events, so a case starts with no button held and its
    // order of events matters.
    ConsoleMouseState state;
    for (size_t i = 0; i < c.events.size(); ++i)
        EXPECT_EQ(pc_pointer_for_console_event(c.events[i], c.origin, state), c.expected[i]) << "event " << i;
}

// These cases turn on the left bit changing from clear to set. With the right button added to a
// held left one, the buttons go from 1 to 3 and the left bit was already set, so nothing is
// reported. In the last case the bit does change, but the move flag rules the click out; the
// release then clears it and the next press counts.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ConsoleMouseEventTest,
    testing::Values(Case{"a press, then its release", {at(3, 4, LEFT), at(3, 4, 0)}, {click(3, 4), std::nullopt}},
                    Case{"with Shift held", {at(10, 5, LEFT, 0, SHIFT)}, {click(10, 5, true)}},
                    Case{"with Ctrl held, which changes nothing", {at(10, 5, LEFT, 0, CTRL)}, {click(10, 5)}},
                    Case{"a move with the button held is no second click",
                         {at(3, 4, LEFT), at(4, 4, LEFT, MOVED), at(9, 6, LEFT, MOVED), at(9, 6, 0)},
                         {click(3, 4), std::nullopt, std::nullopt, std::nullopt}},
                    Case{"a move without buttons", {at(3, 4, 0, MOVED)}, {std::nullopt}},
                    Case{"a double click is two clicks",
                         {at(3, 4, LEFT), at(3, 4, 0), at(3, 4, LEFT, DOUBLE), at(3, 4, 0)},
                         {click(3, 4), std::nullopt, click(3, 4), std::nullopt}},
                    Case{"the right and middle buttons",
                         {at(3, 4, RIGHT), at(3, 4, 0), at(3, 4, MIDDLE)},
                         {std::nullopt, std::nullopt, std::nullopt}},
                    Case{"another button pressed while the left is held is no click",
                         {at(3, 4, LEFT), at(3, 4, LEFT | RIGHT), at(3, 4, LEFT), at(3, 4, 0)},
                         {click(3, 4), std::nullopt, std::nullopt, std::nullopt}},
                    Case{"the left pressed while the right is held",
                         {at(3, 4, RIGHT), at(3, 4, RIGHT | LEFT)},
                         {std::nullopt, click(3, 4)}},
                    Case{"a button already down when a move first reports it is no click",
                         {at(3, 4, LEFT, MOVED), at(3, 4, 0), at(3, 4, LEFT)},
                         {std::nullopt, std::nullopt, click(3, 4)}}));

// The frame's top left cell at buffer column 20, row 107: a window scrolled down its buffer,
// with the frame centred in it.
constexpr ConsoleFrameOrigin CENTRED{20, 107};

// With the origin at 20, 107, buffer cell 99, 131 is frame cell 79, 24, the last one inside. The
// four outside presses land at column -1, row -1, column 80 and row 25, each one step too far. The
// releases between them matter: without them the later presses would be refused as a held button
// and the bounds would go untested. The wheel at 200, 300 works out as 180, 193 and is clamped to
// 79, 24.
INSTANTIATE_TEST_SUITE_P(
    Places, ConsoleMouseEventTest,
    testing::Values(Case{"the frame's corners",
                         {at(20, 107, LEFT), at(20, 107, 0), at(99, 131, LEFT), at(99, 131, 0)},
                         {click(0, 0), std::nullopt, click(79, 24), std::nullopt},
                         CENTRED},
                    Case{"left of, above, right of and below the frame",
                         {at(19, 110, LEFT), at(19, 110, 0), at(30, 106, LEFT), at(30, 106, 0), at(100, 110, LEFT),
                          at(100, 110, 0), at(30, 132, LEFT), at(30, 132, 0)},
                         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt},
                         CENTRED},
                    Case{"a negative cell, as a buffer never gives", {at(-1, -1, LEFT)}, {std::nullopt}},
                    Case{"a wheel outside the frame, in its nearest cell",
                         {at(0, 0, turn(120), WHEELED), at(200, 300, turn(-120), WHEELED)},
                         {wheel(UP, 0, 0), wheel(DOWN, 79, 24)},
                         CENTRED}));

// Only the sign of the turn counts, so -1 gives the same single report as -120 or -32768, and zero
// gives none. In the last case the wheel's button state is 0xFF880001: the low word still says the
// left button is held, and the wheel path returns before the click test.
INSTANTIATE_TEST_SUITE_P(
    Wheels, ConsoleMouseEventTest,
    testing::Values(Case{"away from the user is up, towards is down",
                         {at(5, 6, turn(120), WHEELED), at(5, 6, turn(-120), WHEELED)},
                         {wheel(UP, 5, 6), wheel(DOWN, 5, 6)}},
                    Case{"a part of a notch, as a fine wheel gives",
                         {at(5, 6, turn(8), WHEELED), at(5, 6, turn(-1), WHEELED)},
                         {wheel(UP, 5, 6), wheel(DOWN, 5, 6)}},
                    Case{"the largest turns",
                         {at(5, 6, turn(32767), WHEELED), at(5, 6, turn(-32768), WHEELED)},
                         {wheel(UP, 5, 6), wheel(DOWN, 5, 6)}},
                    Case{"no turn", {at(5, 6, turn(0), WHEELED)}, {std::nullopt}},
                    Case{"with Shift", {at(5, 6, turn(120), WHEELED, SHIFT)}, {wheel(UP, 5, 6, true)}},
                    Case{"the horizontal wheel is the wheel with Shift, right as down",
                         {at(5, 6, turn(120), HWHEELED), at(5, 6, turn(-120), HWHEELED)},
                         {wheel(DOWN, 5, 6, true), wheel(UP, 5, 6, true)}},
                    Case{"with the left button held, which is no click",
                         {at(5, 6, LEFT), at(5, 6, turn(-120, LEFT), WHEELED), at(5, 6, LEFT, MOVED)},
                         {click(5, 6), wheel(DOWN, 5, 6), std::nullopt}}));

}  // namespace
