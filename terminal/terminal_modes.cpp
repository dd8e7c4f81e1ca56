#include "terminal/terminal_modes.h"

#include "screen/pc/console.h"
#include "terminal/paste_filter.h"

std::string_view kitty_keyboard_query() { return "\x1b[?u\x1b[c"; }

std::string enter_sequence(bool kitty) {
    std::string s = "\x1b[?1049h";
    if (kitty) s += "\x1b[>1u";
    s += BRACKETED_PASTE_ON;
    return s;
}

std::string leave_sequence(bool kitty, bool linux_console) {
    std::string s = "\x1b[?2026l";
    s += BRACKETED_PASTE_OFF;
    if (kitty) s += "\x1b[<u";
    s += linux_console ? "\x1b[0m\x1b[?25h\x1b[?0c\x1b[?1049l" : "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?1049l";
    return s;
}

bool is_linux_console(const char* term) {
    return term && std::string_view(term).substr(0, 5) == "linux";
}
