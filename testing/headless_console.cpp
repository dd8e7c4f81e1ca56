// The console of the tests: a virtual clock that only moves when the program waits, keys from a
// script, and a record of every picture presented.
#include "testing/headless_console.h"

#include <algorithm>
#include <array>

#include "screen/pc/machine.h"

namespace {

// The scan code a US PC keyboard sends with each ASCII byte (BIOS keyboard service 00h). Where
// two keys give one byte, the named key wins over the Ctrl-letter: 08h is Backspace, 09h Tab,
// 0Dh Enter, 1Bh Esc. Bytes no key gives (1Ch-1Fh) have scan 0.
constexpr std::array<uint8_t, 128> US_SCAN_FOR_ASCII = {
    0, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x0E, 0x0F, 0x24, 0x25, 0x26, 0x1C, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x01, 0, 0, 0, 0,
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29, 0x0E,
};

constexpr uint16_t EXTENDED_KEY = 0x100;

}  // namespace

PcKeystroke keystroke_for_keycode(uint16_t keycode) {
    if (keycode >= EXTENDED_KEY) return PcKeystroke{0, static_cast<uint8_t>(keycode - EXTENDED_KEY)};
    // Bytes above 7Fh come as a code page 437 character typed without a key of its own.
    const uint8_t scan = keycode < US_SCAN_FOR_ASCII.size() ? US_SCAN_FOR_ASCII[keycode] : 0;
    return PcKeystroke{static_cast<uint8_t>(keycode), scan};
}

HeadlessConsole::HeadlessConsole(int64_t midnight_offset_ns) : midnight_offset_ns_(midnight_offset_ns) {}

HeadlessConsole::~HeadlessConsole() { pc_machine_forget_console(this); }

void HeadlessConsole::push_key(PcKeystroke key, int64_t at_ns) {
    // Keep the script in arrival order; keys arriving together keep the order they were pushed.
    const auto later = std::upper_bound(script_.begin(), script_.end(), at_ns,
                                        [](int64_t t, const ScriptedKey& k) { return t < k.at_ns; });
    script_.insert(later, ScriptedKey{key, at_ns});
}

void HeadlessConsole::push_keycode(uint16_t keycode, int64_t at_ns) {
    push_key(keystroke_for_keycode(keycode), at_ns);
}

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

void HeadlessConsole::read_keys(std::deque<PcKeystroke>& keys, bool wait) {
    if (wait) {
        // A waiting program gets the next key, the clock moving on to its arrival if need be.
        if (script_.empty()) throw ScriptExhausted("the program waited for a key beyond the end of the script");
        now_ns_ = std::max(now_ns_, script_.front().at_ns);
        keys.push_back(script_.front().key);
        script_.pop_front();
        return;
    }
    while (!script_.empty() && script_.front().at_ns <= now_ns_) {
        keys.push_back(script_.front().key);
        script_.pop_front();
    }
}
