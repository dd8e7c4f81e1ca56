// The one emulated PC behind pc.h: text memory, BIOS video and keyboard state, the timer and
// the VGA's status register, DAC and attribute controller. Global, as the hardware is.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "pc/console.h"

struct PcMachine {
    std::array<uint8_t, PC_TEXT_MEMORY_BYTES> text_memory{};
    std::array<PcCursorInfo, PC_PAGE_COUNT> cursor{};  // shape kept alike on every page
    uint8_t cursor_start = 6, cursor_end = 7;
    uint8_t active_page = 0;
    bool blink = true;

    std::deque<PcKeystroke> keyboard;
    // What the console gave and the program has not been served yet: a pointer report waits
    // here until the keys before it are taken, so that the handler answers it for the screen
    // those keys led to (and the keys after it wait behind it).
    std::deque<PcInput> input;
    PcMouseHandler mouse_handler;  // the program's, set with pc_mouse_set_handler

    std::array<std::array<uint8_t, 3>, 256> dac{};
    std::array<uint8_t, 16> attribute_palette{};
    uint8_t dac_read_index = 0, dac_write_index = 0;
    uint8_t dac_read_step = 0, dac_write_step = 0;  // 0 red, 1 green, 2 blue
    std::array<uint8_t, 3> dac_write_latch{};       // a register is written whole after blue
    bool dac_reading = false;                       // the last index set was the read index

    // Polling phases: a read in the same phase as the read before it sleeps until the phase ends.
    int64_t last_status_phase = -1;
    int64_t last_tick = -1;
    // The tick count is read once to take a start and then polled: the first repeat of a tick
    // returns at once, so a delay that starts in the tick the previous one ended in is not a
    // tick late; the next repeat sleeps.
    bool tick_repeated = false;

    Frame last_presented{};
    bool presented_once = false;
};

// Puts the machine in its power-on state and shows it on `console` from now on.
void pc_machine_start(Console* console);
// Presents the final state (when it changed) and detaches the console.
void pc_machine_stop();
// Detaches `console`, without presenting, if it is the one attached: a console that goes away
// while still attached calls this, so the machine never shows on a destroyed console.
void pc_machine_forget_console(const Console* console);

PcMachine& pc_machine();
Console& pc_console();

// The picture the display shows right now.
Frame pc_current_frame();
// Presents the current picture when it differs from the last one presented.
void pc_present();

// VGA text timing: 449 lines of 800 dots at 25.175 MHz; retrace bit set for 2 lines from line 412.
inline constexpr int64_t VGA_LINE_PS = 31'777'557;  // picoseconds
inline constexpr int64_t VGA_LINES_PER_FRAME = 449;
inline constexpr int64_t VGA_FRAME_PS = VGA_LINE_PS * VGA_LINES_PER_FRAME;
inline constexpr int64_t VGA_RETRACE_START_LINE = 412;
inline constexpr int64_t VGA_RETRACE_LINES = 2;

// The BIOS timer: 1193182 / 65536 ticks a second (TICKS_PER_DAY a day, in pc.h).
inline constexpr int64_t PIT_HZ = 1'193'182;

// The power-on value of DAC register i: the 64 EGA colours in 0-63, black above.
std::array<uint8_t, 3> vga_power_on_dac(int index);
// A 6-bit DAC value as an 8-bit display value.
constexpr uint8_t dac_to_8bit(uint8_t v) { return static_cast<uint8_t>((v * 255 + 31) / 63); }
