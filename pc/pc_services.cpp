// The PC services of pc.h on the emulated machine. Polled values (the retrace bit, the tick
// count) never make a loop spin: a read that would return what the read before it did waits on
// the console until the value changes, so the caller sees the hardware's sequence at the
// hardware's moments with the CPU idle in between.
#include "pc/pc.h"

#include <utility>
#include <variant>

#include "pc/bios_timer.h"
#include "pc/machine.h"
#include "pc/pointer.h"
#include "pc/vga.h"

namespace {

bool valid_page(uint8_t page) { return page < PC_PAGE_COUNT; }

uint8_t read_input_status() {
    PcMachine& m = pc_machine();
    Console& console = pc_console();
    int64_t phase = vga_phase_at_ns(console.now_ns());
    if (phase <= m.last_status_phase) {
        pc_present();
        phase = m.last_status_phase + 1;
        console.sleep_until_ns(vga_phase_start_ns(phase));
        // A console that wakes late still shows the caller the phase it waited for, so a short
        // retrace is never skipped; the next read catches up with the clock.
    }
    m.last_status_phase = phase;
    return vga_status_in_phase(phase);
}

// Serves the console's input in order: a keystroke goes into the keyboard buffer (dropped when
// it is full, as the BIOS drops it), a pointer report to the program's handler, which stores
// the keys it stands for. A report is served only once the keys before it have been taken.
void serve_input(PcMachine& m) {
    while (!m.input.empty()) {
        if (const auto* key = std::get_if<PcKeystroke>(&m.input.front())) {
            pc_kbd_store(*key);
            m.input.pop_front();
            continue;
        }
        if (!m.keyboard.empty()) return;
        const PcPointer report = std::get<PcPointer>(m.input.front());
        m.input.pop_front();
        // A copy: the handler may install another one while it runs.
        const PcMouseHandler handler = m.mouse_handler;
        if (handler) handler(report);
    }
}

}  // namespace

uint8_t* pc_text_page(int page) {
    // Only pages 0-3 exist; any other number gets page 0 rather than memory outside the 16 KiB.
    if (page < 0 || page >= PC_PAGE_COUNT) page = 0;
    return pc_machine().text_memory.data() + page * PC_PAGE_STRIDE;
}

void pc_video_set_cursor_shape(uint8_t start_line, uint8_t end_line) {
    PcMachine& m = pc_machine();
    m.cursor_start = start_line;
    m.cursor_end = end_line;
    for (PcCursorInfo& c : m.cursor) {
        c.start_line = start_line;
        c.end_line = end_line;
    }
}

void pc_video_set_cursor_position(uint8_t page, uint8_t row, uint8_t col) {
    if (!valid_page(page)) return;
    PcCursorInfo& c = pc_machine().cursor[page];
    c.row = row;
    c.column = col;
}

PcCursorInfo pc_video_read_cursor(uint8_t page) {
    const PcMachine& m = pc_machine();
    if (!valid_page(page)) return PcCursorInfo{0, 0, m.cursor_start, m.cursor_end};
    return m.cursor[page];
}

void pc_video_select_page(uint8_t page) {
    if (valid_page(page)) pc_machine().active_page = page;
}

void pc_video_set_blink(uint8_t blink) {
    if (blink <= 1) pc_machine().blink = blink == 1;
}

PcKeystroke pc_kbd_read() {
    PcMachine& m = pc_machine();
    serve_input(m);
    if (m.keyboard.empty()) pc_present();  // the person looks at the screen while typing
    while (m.keyboard.empty()) {
        pc_console().read_input(m.input, true);
        serve_input(m);
    }
    const PcKeystroke key = m.keyboard.front();
    m.keyboard.pop_front();
    return key;
}

bool pc_kbd_check(PcKeystroke* key) {
    PcMachine& m = pc_machine();
    serve_input(m);
    if (m.keyboard.empty()) {
        pc_console().read_input(m.input, false);
        serve_input(m);
    }
    if (m.keyboard.empty()) return false;
    if (key) *key = m.keyboard.front();
    return true;
}

bool pc_kbd_store(PcKeystroke key) {
    PcMachine& m = pc_machine();
    if (m.keyboard.size() >= PC_KEYBOARD_CAPACITY) return false;
    m.keyboard.push_back(key);
    return true;
}

PcMouseHandler pc_mouse_set_handler(PcMouseHandler handler) {
    return std::exchange(pc_machine().mouse_handler, std::move(handler));
}

uint32_t pc_timer_ticks() {
    PcMachine& m = pc_machine();
    Console& console = pc_console();
    const int64_t midnight = console.midnight_offset_ns();
    int64_t tick = bios_ticks_unwrapped(midnight + console.now_ns());
    if (tick <= m.last_tick && !m.tick_repeated) {
        m.tick_repeated = true;
        return bios_ticks_wrapped(m.last_tick);
    }
    if (tick <= m.last_tick) {
        pc_present();
        tick = m.last_tick + 1;
        console.sleep_until_ns(bios_tick_start_ns(tick) - midnight);
    }
    m.last_tick = tick;
    m.tick_repeated = false;
    return bios_ticks_wrapped(tick);
}

uint8_t pc_in(uint16_t port) {
    if (port == PORT_INPUT_STATUS) return read_input_status();
    return vga_dac_in(pc_machine(), port);
}

void pc_out(uint16_t port, uint8_t value) { vga_dac_out(pc_machine(), port, value); }

void pc_set_can_leave(bool can_leave) { pc_console().set_can_leave(can_leave); }
