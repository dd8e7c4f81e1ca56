/*
 * Trims the queue of waiting keys and hands it on from the front, so typing order is kept.
 * Whatever the receiving queue has no room for stays here for a later call.
 */
#include "terminal/console_keys.h"

#include <algorithm>

void console_settle_keys(std::deque<PcKeystroke>& pending, size_t arrived, const ConsoleWindow& window) {
    // resize cuts from the back: with 2 keys kept and 1 new, resize(2) drops just the new one. The
    // size test keeps it from adding blank keys.
    if (!window.fits && arrived < pending.size()) pending.resize(arrived);
    if (pending.size() > PC_KEYBOARD_CAPACITY) pending.resize(PC_KEYBOARD_CAPACITY);
}

void console_deliver_keys(std::deque<PcKeystroke>& pending, std::deque<PcKeystroke>& fifo) {
    // The min stops the unsigned subtraction from wrapping: a queue already over capacity gives
    // room 0.
    const size_t room = PC_KEYBOARD_CAPACITY - std::min(PC_KEYBOARD_CAPACITY, fifo.size());
    const auto end = pending.begin() + static_cast<std::ptrdiff_t>(std::min(room, pending.size()));
    fifo.insert(fifo.end(), pending.begin(), end);
    pending.erase(pending.begin(), end);
}

void console_deliver_keys(std::deque<PcKeystroke>& pending, std::deque<PcInput>& input) {
    const size_t room = PC_KEYBOARD_CAPACITY - std::min(PC_KEYBOARD_CAPACITY, input.size());
    const auto end = pending.begin() + static_cast<std::ptrdiff_t>(std::min(room, pending.size()));
    input.insert(input.end(), pending.begin(), end);
    pending.erase(pending.begin(), end);
}

void console_deliver_input(std::deque<PcInput>& pending, std::deque<PcInput>& input) {
    const size_t room = PC_KEYBOARD_CAPACITY - std::min(PC_KEYBOARD_CAPACITY, input.size());
    const auto end = pending.begin() + static_cast<std::ptrdiff_t>(std::min(room, pending.size()));
    input.insert(input.end(), pending.begin(), end);
    pending.erase(pending.begin(), end);
}
