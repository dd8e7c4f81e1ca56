/*
 * Judges the terminal by the TERM string alone, asking the terminal nothing.
 */
#include "terminal/terminal_type.h"

#include <string_view>

const char* terminal_type_refusal(const char* term) {
    if (term == nullptr || *term == '\0') return "vesk-edit: TERM is not set: the terminal's type is unknown\n";
    // Relies on the null check above; matches the whole name, so "dumb-x" passes.
    if (std::string_view(term) == "dumb")
        return "vesk-edit: a dumb terminal (TERM=dumb) cannot show the editor's screen\n";
    return nullptr;
}
