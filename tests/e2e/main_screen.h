// The editor's main screen as the end-to-end tests know it: its key-help lines, a monster's
// position line, whether a screen shows the main screen of a monster, and the one wait for it in
// a pseudo-terminal.
#pragma once

#include <string>

#include "testing/pc_screen_view.h"
#include "testing/vterm_session.h"

inline constexpr const char* MAIN_HELP =
    "  [↑,↓] - Change Level   [◄,►] - Change Monster   [F1] - Help   [ESC] - Exits   ";
inline constexpr const char* FIELD_HELP =
    "  [ESC] - Cancels     [ENTER] - Accepts     [CTRL-Y] - Erases Entire Entry Box  ";

// " [Level #01: Monster #01] :" for 1-based level and monster.
std::string position_line(int level, int monster);

// The position line and the key-help line of the main screen, on any reading of the PC's 80x25
// screen (a PcScreenView of libvterm's screen, a real terminal's PcText).
template <class PcScreen>
bool shows_main_screen(const PcScreen& pc, int level, int monster) {
    return pc.row_text(14) == position_line(level, monster) && pc.text(24) == MAIN_HELP;
}

// Waits for the main screen of the monster with the cursor shown just after its position line,
// where the editor waits for a command key.
WaitResult wait_main_screen(VtermSession& session, const PcScreenView& view, int level, int monster);
