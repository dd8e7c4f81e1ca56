// The glyphs of code page 437 as the page draws them: 16 rows of 8 pixels per byte, the most
// significant bit the leftmost pixel. Made at build time from the Terminus font
// (web/font_table.py, SIL Open Font License 1.1).
#pragma once

#include <cstdint>

extern const uint8_t WEB_GLYPHS[256][16];
