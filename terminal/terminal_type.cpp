/*
 * Turns a TERM value into a static refusal message, or null to accept it.
 */
#include "terminal/terminal_type.h"

#include <string_view>

const char* terminal_type_refusal(const char* term) {
    // Must come first: a string_view cannot be built from null.
    if (term == nullptr || *term == '\0')
        return "vesk-edit: TERM is not set, so the terminal's type is unknown; "
               "a full-screen terminal such as xterm is needed\n";
    if (std::string_view(term) == "dumb")
        return "vesk-edit: this terminal (TERM=dumb) cannot show a full screen; "
               "a terminal such as xterm is needed\n";
    return nullptr;
}
