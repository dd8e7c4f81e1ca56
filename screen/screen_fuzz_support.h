// Fuzz support for the screen library: one headless PC started for the whole run and one
// TextScreen built on it, shared by every input.
#pragma once

#include "pc/machine.h"
#include "screen/text_screen.h"
#include "testing/headless_console.h"

namespace screen_fuzz {

inline TextScreen* fuzz_screen() {
    static HeadlessConsole console;
    static TextScreen* screen = [] {
        pc_machine_start(&console);
        return screen_construct(nullptr);
    }();
    return screen;
}

}  // namespace screen_fuzz
