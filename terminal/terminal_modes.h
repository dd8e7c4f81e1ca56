// The fixed sequences the terminal console sends around its screen: taking the screen over,
// giving it back, the kitty keyboard query. The notice shown while the terminal is too small is
// in size_notice.h.
#pragma once

#include <string>
#include <string_view>

// Asks for the kitty keyboard flags (CSI ? u), then the primary device attributes (CSI c),
// which every terminal answers, so the answer to the first is known to be missing by then.
std::string_view kitty_keyboard_query();

// Enters the alternate screen and, with the kitty protocol, pushes its disambiguate mode (so Esc
// comes at once as CSI 27 u; the kitty modes are kept per screen, so the push follows the
// switch); without it, asks xterm to send Alt-modified keys as ESC and the key (its own setting
// saved). Then switches bracketed paste on and, with `mouse`, the mouse's reports: presses,
// releases and the wheel (1000) in the SGR form (1006), which holds any cell and keeps the
// terminal's own Shift-drag selection.
std::string enter_sequence(bool kitty, bool mouse = false);

// The reverse: the mouse's reports off (with `mouse`), bracketed paste off, the kitty mode popped or xterm's Alt
// setting put back, colours reset, the cursor shown in the terminal's default shape, the normal screen. Sent at every
// way out: the end, a fatal signal, a suspension. (An update cut short is ended by the terminal's way out, which knows
// whether there is one.)
std::string leave_sequence(bool kitty, bool linux_console, bool mouse = false);

// The Linux console takes cursor shapes in a form of its own (and would print DECSCUSR's final
// byte as text).
bool is_linux_console(const char* term);
