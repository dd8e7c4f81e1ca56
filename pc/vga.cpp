// The VGA as the text library sees it: the vertical-retrace bit of input status 1 from the clock,
// and the DAC's 256 colour registers behind the read index / write index / data protocol.
#include "pc/vga.h"

#include "pc/floor_div.h"
#include "pc/machine.h"

namespace {

// Times in picoseconds, wide enough for any now_ns() a console can give.
using Picoseconds = __int128;

constexpr Picoseconds RETRACE_START_PS = VGA_RETRACE_START_LINE * VGA_LINE_PS;
constexpr Picoseconds RETRACE_PS = VGA_RETRACE_LINES * VGA_LINE_PS;

// Display-enable-off (bit 0) reads set whenever the retrace bit does: the retrace lies inside the
// vertical blanking interval, and no caller needs the horizontal blanking pulses.
constexpr uint8_t STATUS_DISPLAY_DISABLED = 0x01;

// Bit i of an EGA colour number: 0 blue, 1 green, 2 red at two thirds, 3-5 the same at one third.
constexpr uint8_t ega_component(int index, int primary_bit, int secondary_bit) {
    return static_cast<uint8_t>(((index >> primary_bit) & 1) * 0x2A + ((index >> secondary_bit) & 1) * 0x15);
}

}  // namespace

int64_t vga_phase_at_ns(int64_t now_ns) {
    // Count frames from the start of retrace 0, so that frame k opens with retrace k.
    const Picoseconds since_retrace = Picoseconds{now_ns} * 1000 - RETRACE_START_PS;
    const Picoseconds k = floor_div(since_retrace, VGA_FRAME_PS);
    const Picoseconds into_frame = since_retrace - k * VGA_FRAME_PS;
    return static_cast<int64_t>(into_frame < RETRACE_PS ? 2 * k + 1 : 2 * k + 2);
}

bool vga_phase_is_retrace(int64_t phase) { return phase % 2 != 0; }

int64_t vga_phase_start_ns(int64_t phase) {
    if (phase <= 0) return 0;
    const Picoseconds k = (phase - 1) / 2;  // the retrace that opens the phase's frame
    Picoseconds start = RETRACE_START_PS + k * VGA_FRAME_PS;
    if (!vga_phase_is_retrace(phase)) start += RETRACE_PS;
    return static_cast<int64_t>((start + 999) / 1000);  // the first whole nanosecond in it
}

uint8_t vga_status_in_phase(int64_t phase) {
    return vga_phase_is_retrace(phase) ? STATUS_VERTICAL_RETRACE | STATUS_DISPLAY_DISABLED : 0;
}

std::array<uint8_t, 3> vga_power_on_dac(int index) {
    if (index < 0 || index >= 64) return {0, 0, 0};
    return {ega_component(index, 2, 5), ega_component(index, 1, 4), ega_component(index, 0, 3)};
}

void vga_dac_reset(PcMachine& m) {
    for (int i = 0; i < 256; ++i) m.dac[i] = vga_power_on_dac(i);
    m.attribute_palette = VGA_DEFAULT_TEXT_PALETTE;
    m.dac_read_index = m.dac_write_index = 0;
    m.dac_read_step = m.dac_write_step = 0;
    m.dac_write_latch = {};
    m.dac_reading = false;
}

uint8_t vga_dac_in(PcMachine& m, uint16_t port) {
    switch (port) {
    case PORT_DAC_READ_INDEX:  // DAC state: 3 after a read index was set, 0 after a write index
        return m.dac_reading ? 0x03 : 0x00;
    case PORT_DAC_WRITE_INDEX: return m.dac_write_index;
    case PORT_DAC_DATA: {
        const uint8_t value = m.dac[m.dac_read_index][m.dac_read_step];
        if (++m.dac_read_step == 3) {
            m.dac_read_step = 0;
            ++m.dac_read_index;  // wraps 255 -> 0 as the 8-bit index register does
        }
        return value;
    }
    default: return 0xFF;
    }
}

void vga_dac_out(PcMachine& m, uint16_t port, uint8_t value) {
    switch (port) {
    case PORT_DAC_READ_INDEX:
        m.dac_read_index = value;
        m.dac_read_step = 0;
        m.dac_reading = true;
        break;
    case PORT_DAC_WRITE_INDEX:
        m.dac_write_index = value;
        m.dac_write_step = 0;
        m.dac_reading = false;
        break;
    case PORT_DAC_DATA:
        // The DAC keeps 6 bits a component and changes the register only once blue arrives.
        m.dac_write_latch[m.dac_write_step] = value & 0x3F;
        if (++m.dac_write_step == 3) {
            m.dac[m.dac_write_index] = m.dac_write_latch;
            m.dac_write_step = 0;
            ++m.dac_write_index;
        }
        break;
    default: break;
    }
}
