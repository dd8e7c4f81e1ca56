/*
 * Formats a monster's position line and waits until the screen shows that monster with the cursor
 * in place.
 */
#include "tests/e2e/main_screen.h"

#include <cstdio>

std::string position_line(int level, int monster) {
    char text[40];
    std::snprintf(text, sizeof text, " [Level #%02d: Monster #%02d] :", level, monster);
    return text;
}

WaitResult wait_main_screen(VtermSession& session, const PcScreenView& view, int level, int monster) {
    return session.wait_until(
        [&] {
            // The position line has 27 characters for two-digit numbers; the cursor must stand
            // beyond it, at column 28.
            const CursorView c = view.cursor();
            return shows_main_screen(view, level, monster) && c.row == 14 && c.column == 28 && c.visible;
        },
        "the main screen at" + position_line(level, monster));
}
