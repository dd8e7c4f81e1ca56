// The console of the tests: a virtual clock that only moves when the program waits, keys and
// pointer reports from a script, and a record of every picture presented.
#include "testing/headless_console.h"

#include <algorithm>

#include "pc/machine.h"
#include "pc/us_keyboard.h"

PcKeystroke keystroke_for_keycode(uint16_t keycode) { return keystroke_of_keycode(keycode); }

HeadlessConsole::HeadlessConsole(int64_t midnight_offset_ns) : midnight_offset_ns_(midnight_offset_ns) {}

HeadlessConsole::~HeadlessConsole() { pc_machine_forget_console(this); }

void HeadlessConsole::push(PcInput input, int64_t at_ns) {
    // Keep the script in arrival order; input arriving together keeps the order it was pushed.
    const auto later = std::upper_bound(script_.begin(), script_.end(), at_ns,
                                        [](int64_t t, const ScriptedInput& k) { return t < k.at_ns; });
    script_.insert(later, ScriptedInput{input, at_ns});
}

void HeadlessConsole::push_key(PcKeystroke key, int64_t at_ns) { push(key, at_ns); }

void HeadlessConsole::push_pointer(PcPointer report, int64_t at_ns) { push(report, at_ns); }

void HeadlessConsole::push_click(uint8_t column, uint8_t row, int64_t at_ns) {
    push_pointer(PcPointer{PcPointerAction::click, column, row, false}, at_ns);
}

void HeadlessConsole::push_keycode(uint16_t keycode, int64_t at_ns) { push_key(keystroke_for_keycode(keycode), at_ns); }

void HeadlessConsole::push_text(const char* text) {
    for (const char* p = text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c > 0x7E)
            throw std::invalid_argument("push_text takes printable ASCII; push control keys with push_keycode");
        push_keycode(c);
    }
}

const Frame& HeadlessConsole::last_frame() const {
    if (frames_.empty()) throw std::logic_error("no frame has been presented");
    return frames_.back().frame;
}

void HeadlessConsole::sleep_until_ns(int64_t deadline_ns) { now_ns_ = std::max(now_ns_, deadline_ns); }

void HeadlessConsole::present(const Frame& frame) { frames_.push_back(RecordedFrame{frame, now_ns_}); }

void HeadlessConsole::read_input(std::deque<PcInput>& input, bool wait) {
    if (wait) {
        // A waiting program gets the next input, the clock moving on to its arrival if need be.
        if (script_.empty()) throw ScriptExhausted("the program waited for a key beyond the end of the script");
        now_ns_ = std::max(now_ns_, script_.front().at_ns);
        input.push_back(script_.front().input);
        script_.pop_front();
        return;
    }
    while (!script_.empty() && script_.front().at_ns <= now_ns_) {
        input.push_back(script_.front().input);
        script_.pop_front();
    }
}
