// Sanitizer builds end the program on a fault they find themselves, with no signal: the
// terminal is then given back from their death callback.
#pragma once

// Registers `callback` with every sanitizer runtime loaded (AddressSanitizer and
// UndefinedBehaviorSanitizer each keep their own in GCC builds). Nothing without them.
void tty_on_sanitizer_death(void (*callback)());
