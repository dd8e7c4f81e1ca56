// The one emulated PC: its power-on state, the console it is shown on, and the picture it shows.
#include "pc/machine.h"

#include <algorithm>
#include <stdexcept>

#include "pc/vga.h"

namespace {

constexpr uint8_t BLANK = 0x20;
constexpr uint8_t LIGHT_GREY_ON_BLACK = 0x07;

void power_on(PcMachine& m) {
    for (int i = 0; i < PC_TEXT_MEMORY_BYTES; i += 2) {
        m.text_memory[i] = BLANK;
        m.text_memory[i + 1] = LIGHT_GREY_ON_BLACK;
    }
    m.cursor_start = 6;
    m.cursor_end = 7;
    m.cursor.fill(PcCursorInfo{0, 0, m.cursor_start, m.cursor_end});
    m.active_page = 0;
    m.blink = true;
    m.keyboard.clear();
    m.input.clear();
    m.mouse_handler = nullptr;
    vga_dac_reset(m);
    m.last_status_phase = -1;
    m.last_tick = -1;
    m.tick_repeated = false;
    m.last_presented = Frame{};
    m.presented_once = false;
}

PcMachine& the_machine() {
    static PcMachine machine = [] {
        PcMachine m;
        power_on(m);
        return m;
    }();
    return machine;
}

// Until a console is attached, and after it is detached, the machine runs on one that shows
// nothing and types nothing, so a stray service call never reaches a null console. Its clock is
// virtual, so a stray wait costs no time; a key wait there can never end and is reported.
class DetachedConsole final : public Console {
public:
    int64_t now_ns() override { return now_; }
    int64_t midnight_offset_ns() override { return 0; }
    void sleep_until_ns(int64_t deadline_ns) override { now_ = std::max(now_, deadline_ns); }
    void present(const Frame&) override {}
    void read_input(std::deque<PcInput>&, bool wait) override {
        if (wait) throw std::logic_error("a key was awaited with no console attached");
    }

private:
    int64_t now_ = 0;
};

Console& detached_console() {
    static DetachedConsole console;
    return console;
}

Console* attached = nullptr;

}  // namespace

PcMachine& pc_machine() { return the_machine(); }

Console& pc_console() { return attached ? *attached : detached_console(); }

void pc_machine_start(Console* console) {
    power_on(the_machine());
    attached = console;
}

void pc_machine_stop() {
    pc_present();
    attached = nullptr;
}

void pc_machine_forget_console(const Console* console) {
    if (attached == console) attached = nullptr;
}

Frame pc_current_frame() {
    const PcMachine& m = the_machine();
    Frame f;
    const auto page = m.text_memory.begin() + m.active_page * PC_PAGE_STRIDE;
    std::copy(page, page + FRAME_BYTES, f.cells.begin());
    const PcCursorInfo& cursor = m.cursor[m.active_page];
    f.cursor_row = cursor.row;
    f.cursor_column = cursor.column;
    f.cursor_start = m.cursor_start;
    f.cursor_end = m.cursor_end;
    f.blink = m.blink;
    for (int i = 0; i < 16; ++i) {
        const auto& rgb = m.dac[m.attribute_palette[i]];
        f.colours[i] = Rgb{dac_to_8bit(rgb[0]), dac_to_8bit(rgb[1]), dac_to_8bit(rgb[2])};
    }
    return f;
}

void pc_present() {
    PcMachine& m = the_machine();
    Frame frame = pc_current_frame();
    if (m.presented_once && frame == m.last_presented) return;
    pc_console().present(frame);
    m.last_presented = frame;
    m.presented_once = true;
}
