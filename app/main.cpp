// vesk-edit: the editor on the emulated PC, shown on the terminal it was started from.
#include <cstdio>
#include <string>

#include "app/editor.h"
#include "screen/pc/machine.h"
#include "terminal/terminal_console.h"
#include "screen/text_screen.h"

int main(int argc, char** argv) {
    std::string error;
    auto console = TerminalConsole::open(&error);
    if (!console) {
        std::fprintf(stderr, "vesk-edit: %s\n", error.c_str());
        return 2;
    }
    pc_machine_start(console.get());
    screen_construct(&g_screen);
    const int status = editor_run(argc, argv);
    screen_destroy(&g_screen, 0);
    pc_machine_stop();
    console->finish(pc_current_frame());
    return status;
}
