// Integer division rounding towards minus infinity, for clock arithmetic that may start before
// zero (times before the first retrace, ticks counted back from midnight). 128-bit, as products
// of nanoseconds and clock rates overflow 64 bits.
#pragma once

// Pre: b != 0.
constexpr __int128 floor_div(__int128 a, __int128 b) {
    const __int128 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
