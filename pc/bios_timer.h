// The BIOS tick count, computed from the console's clock. Internal to pc/.
#pragma once

#include <cstdint>

// Ticks since local midnight without the daily wrap, for `ns_since_midnight` (which may exceed
// a day, as a long run does): floor(ns * 1193182 / 65536 / 1e9).
int64_t bios_ticks_unwrapped(int64_t ns_since_midnight);
// The first nanosecond since midnight at which the unwrapped count reaches `tick`.
int64_t bios_tick_start_ns(int64_t tick);
// The count as the BIOS keeps it at 0040h:006Ch: reset to 0 after 1573040 (1800B0h) ticks.
uint32_t bios_ticks_wrapped(int64_t unwrapped);
