// Starting and ending a run of the library: machine first, then the global screen on it; the
// screen goes first at the end.
#include "screen/pc_session.h"

#include "pc/machine.h"
#include "screen/text_screen.h"

PcSession::PcSession(Console* console) {
    pc_machine_start(console);
    screen_construct(&g_screen);
}

PcSession::~PcSession() {
    screen_destroy(&g_screen, 0);
    pc_machine_stop();
}
