// Whether the terminal named by TERM can show the editor's screen at all.
#pragma once

#include <string>

// Null when `term` (the value of TERM, null when unset) names a terminal that can show a full
// screen; else the one line (with its end) saying why not. A dumb terminal, or none named,
// moves no cursor and shows no colour: the console would only scribble on it. On Windows
// (terminal_type_windows.cpp) nothing is refused here.
const char* terminal_type_refusal(const char* term);
