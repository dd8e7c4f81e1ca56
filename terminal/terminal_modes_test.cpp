// The mouse's modes in the sequences around the screen: on after entering, off before leaving,
// and never sent at all when the mouse is not wanted.
#include "terminal/terminal_modes.h"

#include <gtest/gtest.h>

namespace {

constexpr std::string_view MOUSE_ON = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view MOUSE_OFF = "\x1b[?1006l\x1b[?1000l";

TEST(TerminalModes, TheMouseIsSwitchedOnWithTheScreenAndOffFirstOnTheWayOut) {
    for (const bool kitty : {false, true}) {
        SCOPED_TRACE(kitty ? "kitty" : "xterm");
        const std::string enter = enter_sequence(kitty, true);
        EXPECT_GT(enter.find(MOUSE_ON), enter.find("\x1b[?1049h"));
        for (const bool linux_console : {false, true}) {
            const std::string leave = leave_sequence(kitty, linux_console, true);
            EXPECT_EQ(leave.find(MOUSE_OFF), 0u);
            EXPECT_EQ(enter_sequence(kitty).find("\x1b[?100"), std::string::npos);
            EXPECT_EQ(leave_sequence(kitty, linux_console).find("\x1b[?100"), std::string::npos);
        }
    }
}

}  // namespace
