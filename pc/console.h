// The interface the emulated PC is shown on and typed at: its clock, its display and its input.
// A terminal console (terminal/) or, in tests, a headless one (testing/) implements it; the
// machine is its only caller, so the screen library and all above it see only pc.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "pc/pc.h"
#include "pc/pointer.h"

struct Rgb {
    uint8_t r, g, b;  // 8-bit display values
    bool operator==(const Rgb&) const = default;
};

inline constexpr int FRAME_COLUMNS = 80;
inline constexpr int FRAME_ROWS = 25;
inline constexpr int FRAME_BYTES = FRAME_COLUMNS * FRAME_ROWS * 2;

// One picture of the display as a person would see it at a present.
struct Frame {
    std::array<uint8_t, FRAME_BYTES> cells{};   // the shown page: character, attribute, ...
    uint8_t cursor_row = 0, cursor_column = 0;  // BIOS cursor of the shown page, 0-based
    uint8_t cursor_start = 6, cursor_end = 7;   // shape scan lines
    bool blink = true;                          // attribute bit 7 blinks (else bright background)
    std::array<Rgb, 16> colours{};              // text colour i through the attribute controller and DAC
    bool operator==(const Frame&) const = default;

    uint8_t char_at(int column, int row) const { return cells[2 * (row * FRAME_COLUMNS + column)]; }
    uint8_t attr_at(int column, int row) const { return cells[2 * (row * FRAME_COLUMNS + column) + 1]; }
    // Hidden when the start line lies below the end line (a VGA draws nothing then).
    bool cursor_visible() const { return cursor_start <= cursor_end && !(cursor_start & 0x20); }
    // Most of the cell covered (the entry fields' insert mode, lines 1 to 8) shows as a block.
    bool cursor_is_block() const { return cursor_end - cursor_start + 1 >= 4; }
};

// How many keystrokes wait at most between a console and the program, as in the BIOS keyboard
// buffer (which holds 15): keys typed beyond it are dropped, so a flood of input (a key held
// down, text pasted on the main screen) cannot keep the editor busy for minutes. Larger than
// the BIOS's, so that a text as long as the widest field (85 characters) can be pasted whole.
inline constexpr size_t PC_KEYBOARD_CAPACITY = 128;

class Console {
public:
    virtual ~Console() = default;

    // Nanoseconds on the console's clock (monotonic; virtual for the headless console).
    virtual int64_t now_ns() = 0;
    // Wall-clock nanoseconds since local midnight at now_ns() == 0, for the BIOS tick count.
    virtual int64_t midnight_offset_ns() = 0;
    // Returns at deadline_ns (or later). The terminal keeps reading input meanwhile.
    virtual void sleep_until_ns(int64_t deadline_ns) = 0;

    // Shows a frame. Called only when it differs from the previous one.
    virtual void present(const Frame& frame) = 0;

    // Whether the program would end at once, losing nothing, were its user to press Esc now.
    // While it would, Esc or Ctrl-C at a too-small window's notice asks the program to leave:
    // from then on each wait for a key that finds none gets Esc, which the program takes as
    // its own (a box closes, the main screen ends the run), so that it ends as after any Esc.
    // While it would not (there are unsaved changes), the notice says that the window must
    // grow to answer the save question instead. A console that can always show the screen
    // ignores it.
    virtual void set_can_leave(bool can_leave) { (void)can_leave; }

    // Appends the input that has arrived (keystrokes and pointer reports, in order) to `input`,
    // never making it longer than PC_KEYBOARD_CAPACITY (a console that takes input the program
    // does not ask for drops what does not fit). With `wait`, blocks until at least one. A
    // console without a pointer gives keystrokes only.
    virtual void read_input(std::deque<PcInput>& input, bool wait) = 0;

    // read_input keeping only the keystrokes, under the same capacity; with `wait`, blocks until
    // at least one keystroke.
    void read_keys(std::deque<PcKeystroke>& keys, bool wait);
};
