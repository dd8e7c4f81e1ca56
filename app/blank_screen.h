// Whether the screen shows anything at all (blank_screen.cpp): the fades skip their wait over a
// screen that shows nothing.
#pragma once

#include "effects/palette.h"

// True when no cell of the screen shows anything in `palette`: a blank glyph on black.
bool editor_screen_shows_nothing(const PaletteSnapshot& palette);
