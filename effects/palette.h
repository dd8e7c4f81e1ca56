// The 16 text colours of the VGA palette: read, write, fade to black, cross-fade.
//   entry 0-5, 7  <-> DAC registers 0-5, 7
//   entry 6       <-  register 20, -> registers 6 and 20
//   entry 8-15    <-> registers 56-63
#pragma once

#include <array>
#include <cstdint>

#include "screen/text_screen.h"

inline constexpr int PALETTE_ENTRIES = 16;

struct PaletteSnapshot {
    std::array<uint8_t, PALETTE_ENTRIES * 3> rgb{};  // entry i in bytes 3i (red), 3i+1, 3i+2
    bool operator==(const PaletteSnapshot&) const = default;
};

void palette_read_register(TextScreen* s, uint8_t reg, uint8_t rgb[3]);
void palette_write_register(TextScreen* s, uint8_t reg, const uint8_t rgb[3]);
void palette_read(TextScreen* s, PaletteSnapshot* snapshot);
void palette_write(TextScreen* s, const PaletteSnapshot* snapshot);
void palette_fade_to_black(TextScreen* s, const PaletteSnapshot* snapshot, uint16_t wait);
void palette_cross_fade(TextScreen* s, const PaletteSnapshot* source, const PaletteSnapshot* target,
                        uint16_t delay_ticks);
