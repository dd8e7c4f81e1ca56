// Choosing the terminal colour that shows a display colour best: the colour itself where the
// terminal takes 24-bit colour, else the nearest of the 256-colour palette, else the nearest of
// the 16 ANSI colours.
#pragma once

#include <cstdint>

#include "pc/console.h"

enum class ColourMode : uint8_t {
    Ansi16,      // SGR 30-37/90-97 and 40-47/100-107
    Palette256,  // SGR 38;5;n and 48;5;n
    TrueColour,  // SGR 38;2;r;g;b and 48;2;r;g;b
};

// The mode a terminal takes, from the COLORTERM and TERM environment values (either may be null):
// 24-bit where COLORTERM says truecolor or 24bit (or TERM ends in -direct), 256 colours where TERM
// names 256 colours, else 16.
ColourMode colour_mode_for(const char* term, const char* colorterm);

// The nearest of the 16 ANSI colours, in ANSI order (1 red, 4 blue, 8-15 the bright ones), taking
// them at the standard values of the PC's text colours so that those map exactly.
int nearest_ansi16(Rgb colour);
Rgb ansi16_rgb(int index);

// The nearest of the 240 fixed colours 16-255 of the 256-colour palette (the 6x6x6 cube and the
// grey ramp; 0-15 are left out because terminals let the user restyle them).
int nearest_palette256(Rgb colour);
Rgb palette256_rgb(int index);

// The colour value the terminal is given in `mode`: the ANSI index, the palette index, or
// 0xRRGGBB.
uint32_t terminal_colour(Rgb colour, ColourMode mode);
