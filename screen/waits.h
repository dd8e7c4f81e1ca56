// The two waits: for the start of a vertical retrace, and for a number of BIOS timer ticks.
#pragma once

#include <cstdint>

#include "screen/text_screen.h"

// Returns at the start of the next vertical retrace (letting one under way pass first).
void retrace_wait(TextScreen* s);
// Waits `ticks` BIOS timer ticks, across midnight too, calling `function` (when not null) on
// every poll; a count of 0 or less returns at once without calling it.
void timer_delay(TextScreen* s, int16_t ticks, void (*function)());
