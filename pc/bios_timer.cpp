// The BIOS timer: the PIT's channel 0 runs at 1193182 Hz and interrupts every 65536 counts, and
// each interrupt adds one to the count since midnight.
#include "pc/bios_timer.h"

#include "pc/floor_div.h"
#include "pc/machine.h"

namespace {

// ns * PIT_HZ overflows 64 bits after about three months of ns; the products are taken in 128.
using Wide = __int128;
constexpr Wide NS_PER_S = 1'000'000'000;
constexpr Wide NS_TIMES_HZ_PER_TICK = NS_PER_S * 65536;  // one tick is this / PIT_HZ ns

}  // namespace

int64_t bios_ticks_unwrapped(int64_t ns_since_midnight) {
    return static_cast<int64_t>(floor_div(Wide{ns_since_midnight} * PIT_HZ, NS_TIMES_HZ_PER_TICK));
}

int64_t bios_tick_start_ns(int64_t tick) {
    // The smallest ns with ns * PIT_HZ >= tick * 65536e9.
    return static_cast<int64_t>(-floor_div(-(Wide{tick} * NS_TIMES_HZ_PER_TICK), PIT_HZ));
}

uint32_t bios_ticks_wrapped(int64_t unwrapped) {
    int64_t r = unwrapped % TICKS_PER_DAY;
    if (r < 0) r += TICKS_PER_DAY;
    return static_cast<uint32_t>(r);
}
