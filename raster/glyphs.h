// The glyphs of code page 437 as a pixel console draws them (frame_pixels.h): 16 rows of 8 pixels per byte, the most
// significant bit the leftmost pixel. Made at build time from the Terminus font
// (raster/font_table.py, SIL Open Font License 1.1).
#pragma once

#include <cstdint>

extern const uint8_t CP437_GLYPHS[256][16];
