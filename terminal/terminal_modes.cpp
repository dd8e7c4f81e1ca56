#include "terminal/terminal_modes.h"

#include "keys/paste_filter.h"
#include "pc/console.h"

std::string_view kitty_keyboard_query() { return "\x1b[?u\x1b[c"; }

namespace {

// xterm's metaSendsEscape (1036) and altSendsEscape (1039): saved (XTSAVE), then set, so that
// Alt with a key comes as ESC and the key, as the key decoder reads Alt. xterm's default sets
// the key's eighth bit instead, which reaches a UTF-8 program as a character (Alt-2 as ²).
// Terminals without these modes ignore the three sequences.
constexpr std::string_view SAVE_AND_SET_META_ESCAPE = "\x1b[?1036;1039s\x1b[?1036;1039h";
constexpr std::string_view RESTORE_META_ESCAPE = "\x1b[?1036;1039r";  // XTRESTORE
// Set and reset one by one: a terminal that knows only one of the modes still takes it.
constexpr std::string_view MOUSE_ON = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view MOUSE_OFF = "\x1b[?1006l\x1b[?1000l";

}  // namespace

std::string enter_sequence(bool kitty, bool mouse) {
    std::string s = "\x1b[?1049h";
    if (kitty) {
        s += "\x1b[>1u";
    } else {
        s += SAVE_AND_SET_META_ESCAPE;
    }
    s += BRACKETED_PASTE_ON;
    if (mouse) s += MOUSE_ON;
    return s;
}

std::string leave_sequence(bool kitty, bool linux_console, bool mouse) {
    std::string s;
    if (mouse) s += MOUSE_OFF;
    s += BRACKETED_PASTE_OFF;
    if (kitty) {
        s += "\x1b[<u";
    } else {
        s += RESTORE_META_ESCAPE;
    }
    s += linux_console ? "\x1b[0m\x1b[?25h\x1b[?0c\x1b[?1049l" : "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?1049l";
    return s;
}

bool is_linux_console(const char* term) { return term && std::string_view(term).substr(0, 5) == "linux"; }
