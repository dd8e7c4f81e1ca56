// What every console shares: the keystrokes alone out of its input.
#include "pc/console.h"

#include <variant>

void Console::read_keys(std::deque<PcKeystroke>& keys, bool wait) {
    const size_t before = keys.size();
    do {
        std::deque<PcInput> input;
        read_input(input, wait);
        for (const PcInput& item : input) {
            const auto* key = std::get_if<PcKeystroke>(&item);
            if (key != nullptr && keys.size() < PC_KEYBOARD_CAPACITY) keys.push_back(*key);
        }
    } while (wait && keys.size() == before && before < PC_KEYBOARD_CAPACITY);
}
