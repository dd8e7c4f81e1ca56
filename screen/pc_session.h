// One run of the library on a console: the emulated PC started on the console the program chose,
// with the one global TextScreen built over it (taking over the cursor and the colour it finds),
// for as long as the object lives. Its end destroys the screen and stops the machine, which
// presents the last picture first; the console itself stays the program's, to give back.
//
// Every program and every test that runs the editor or a screen on the global screen starts
// one: vesk-edit on the terminal, the web page on its own console, the tests on a headless one.
#pragma once

#include "pc/console.h"

class PcSession {
public:
    // Pre: no other session lives; `console` outlives this object.
    explicit PcSession(Console* console);
    ~PcSession();
    PcSession(const PcSession&) = delete;
    PcSession& operator=(const PcSession&) = delete;
};
