#include "terminal/console_keys.h"

#include <algorithm>

namespace {

template <typename Item>
void settle(std::deque<Item>& pending, size_t arrived, const ConsoleWindow& window) {
    if (!window.fits && arrived < pending.size()) pending.resize(arrived);
    if (pending.size() > PC_KEYBOARD_CAPACITY) pending.resize(PC_KEYBOARD_CAPACITY);
}

template <typename Item>
void deliver(std::deque<Item>& pending, std::deque<Item>& fifo) {
    const size_t room = PC_KEYBOARD_CAPACITY - std::min(PC_KEYBOARD_CAPACITY, fifo.size());
    const auto end = pending.begin() + static_cast<std::ptrdiff_t>(std::min(room, pending.size()));
    fifo.insert(fifo.end(), pending.begin(), end);
    pending.erase(pending.begin(), end);
}

}  // namespace

void console_settle_keys(std::deque<PcKeystroke>& pending, size_t arrived, const ConsoleWindow& window) {
    settle(pending, arrived, window);
}

void console_settle_keys(std::deque<PcInput>& pending, size_t arrived, const ConsoleWindow& window) {
    settle(pending, arrived, window);
}

void console_deliver_keys(std::deque<PcKeystroke>& pending, std::deque<PcKeystroke>& fifo) { deliver(pending, fifo); }

void console_deliver_keys(std::deque<PcInput>& pending, std::deque<PcInput>& input) { deliver(pending, input); }
