// Whether the screen shows anything at all. A palette fade over a screen that shows nothing
// looks the same from its first step to its last, so the editor skips its wait there: at the
// start in a terminal, where the display holds only its power-on blank (the terminal's own
// earlier screen is not the PC's), the first main screen then comes as fast as without effects.
#include "app/blank_screen.h"

namespace {

// Glyphs that draw no pixel of their foreground: NUL, the blank and the other blank (FFh).
bool glyph_is_blank(uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

bool colour_is_black(const PaletteSnapshot& palette, int entry) {
    const auto at = static_cast<size_t>(3 * entry);
    return palette.rgb[at] == 0 && palette.rgb[at + 1] == 0 && palette.rgb[at + 2] == 0;
}

}  // namespace

bool editor_screen_shows_nothing(const PaletteSnapshot& palette) {
    for (uint16_t offset = 0; offset + 1 < g_screen.screen_bytes; offset += 2) {
        const uint8_t ch = screen_peek_byte(&g_screen, offset);
        const uint8_t attr = screen_peek_byte(&g_screen, static_cast<uint16_t>(offset + 1));
        // The background as the display shows it with blinking on (three bits) and off (four):
        // black either way.
        if (!glyph_is_blank(ch) || !colour_is_black(palette, (attr >> 4) & 0x07) ||
            !colour_is_black(palette, attr >> 4))
            return false;
    }
    return true;
}
