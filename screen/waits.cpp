// The two waits: for the start of a vertical retrace, and for a number of BIOS timer ticks.
//
// Both poll in tight loops, as on the PC; the emulated machine makes each poll of an unchanged
// value sleep until it changes, so neither loop spins the host's CPU.
#include "screen/waits.h"

#include "pc/pc.h"

namespace {

bool in_retrace() { return (pc_in(PORT_INPUT_STATUS) & STATUS_VERTICAL_RETRACE) != 0; }

}  // namespace

void retrace_wait(TextScreen*) {
    while (in_retrace()) {
        // let a retrace that is under way pass
    }
    while (!in_retrace()) {
        // the next one starts here
    }
}

void timer_delay(TextScreen*, int16_t ticks, void (*function)()) {
    if (ticks <= 0) return;  // the target is already reached: the function is never called
    // One read of the count per poll: the 32-bit value is one service here, not two words.
    const int64_t start = pc_timer_ticks();
    const int64_t target = start + ticks;
    for (;;) {
        int64_t now = pc_timer_ticks();
        // A count below the start has passed midnight; counted on, the target is still reached.
        if (now < start) now += TICKS_PER_DAY;
        if (now >= target) return;
        if (function != nullptr) function();
    }
}
