// The terminal console: the controlling terminal in raw mode, the 80x25 display drawn with
// UTF-8 code page 437 glyphs and SGR colours, keys decoded into PC keystrokes. On Windows
// (terminal_console_windows.cpp) the console, with keys read as its key events. Both are built
// on console_core.h, each adding its transport and its wait.
#pragma once

#include <memory>
#include <string>

#include "pc/console.h"

class TerminalConsole : public Console {
public:
    // Takes over the terminal (raw mode, signal handlers; the alternate screen only at the first
    // present), reading the pointer too unless `pointer` is false. Null, with a one-line reason
    // in `error`, when standard input or output is not a terminal; nothing has been written then.
    static std::unique_ptr<TerminalConsole> open(std::string* error, bool pointer = true);

    // Gives the terminal back exactly as it was found, then prints the last frame's rows up to
    // its last non-blank row on the normal screen. Also done at every fatal signal.
    virtual void finish(const Frame& last) = 0;
};
