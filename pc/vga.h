// The VGA parts of the emulated PC: the input status register, the DAC and the attribute
// controller's text palette. Internal to pc/; the program reaches them through pc_in and
// pc_out.
#pragma once

#include <array>
#include <cstdint>

struct PcMachine;

// The attribute controller's palette registers at power-on in colour text mode: text colour i
// shows through DAC register VGA_DEFAULT_TEXT_PALETTE[i].
inline constexpr std::array<uint8_t, 16> VGA_DEFAULT_TEXT_PALETTE = {0,  1,  2,  3,  4,  5,  20, 7,
                                                                     56, 57, 58, 59, 60, 61, 62, 63};

// The display's polling phases, numbered from now_ns() == 0: phase 0 is the display interval
// before the first retrace, then retrace k is phase 2k + 1 and the display interval after it
// phase 2k + 2.
int64_t vga_phase_at_ns(int64_t now_ns);
bool vga_phase_is_retrace(int64_t phase);
// The first nanosecond at or after the start of `phase`.
int64_t vga_phase_start_ns(int64_t phase);
// Input status 1 as it reads in a phase.
uint8_t vga_status_in_phase(int64_t phase);

// The DAC's three ports and the attribute controller's default palette.
void vga_dac_reset(PcMachine& m);
uint8_t vga_dac_in(PcMachine& m, uint16_t port);
void vga_dac_out(PcMachine& m, uint16_t port, uint8_t value);
