// Which descriptors the terminal console reads and writes the terminal through.
#pragma once

struct TtyDescriptors {
    int input = -1, output = -1;  // -1: no terminal to be had
    // True for the descriptors the program was started with: their file description is shared
    // with the shell, so they are used as they are (blocking) and never closed.
    bool inherited = false;
};

// A file description of the console's own for the terminal of standard output (non-blocking, so
// nothing changes for the shell): opened by the terminal's name, or as the controlling terminal
// (/dev/tty) when that is the same terminal, which works where the name does not (a terminal
// that belongs to the user before su). Failing both, standard input and output themselves when
// they are the same terminal. Pre: standard input and output are terminals.
TtyDescriptors tty_find_descriptors();
