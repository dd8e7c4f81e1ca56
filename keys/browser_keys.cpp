/*
 * Rebuilds a browser's key press as a console key event and lets pc_key_for_console_event choose
 * the keystroke. The key and the character are found separately, the key from `code` before `key`,
 * the character from `key` alone, and a press that yields neither is dropped before the modifiers
 * are looked at. The paste test stands apart: it reads the browser's event directly and shares
 * only the decoding of the typed character. Nothing is remembered between presses.
 */
#include "keys/browser_keys.h"

#include <array>
#include <utility>

#include "keys/console_key_events.h"

namespace {

// Windows' virtual keys of the keys that have one fixed place, by KeyboardEvent.code.
// clang-format off
constexpr std::array<std::pair<std::string_view, uint16_t>, 50> KEYS_BY_CODE{{
    {"Backspace", 0x08},  {"Tab", 0x09},          {"Enter", 0x0D},       {"NumpadEnter", 0x0D},
    {"ShiftLeft", 0x10},  {"ShiftRight", 0x10},   {"ControlLeft", 0x11}, {"ControlRight", 0x11},
    {"AltLeft", 0x12},    {"AltRight", 0x12},     {"Pause", 0x13},       {"CapsLock", 0x14},
    {"Escape", 0x1B},     {"Space", 0x20},        {"PageUp", 0x21},      {"PageDown", 0x22},
    {"End", 0x23},        {"Home", 0x24},         {"ArrowLeft", 0x25},   {"ArrowUp", 0x26},
    {"ArrowRight", 0x27}, {"ArrowDown", 0x28},    {"Insert", 0x2D},      {"Delete", 0x2E},
    {"MetaLeft", 0x5B},   {"MetaRight", 0x5C},    {"ContextMenu", 0x5D}, {"NumpadMultiply", 0x6A},
    {"NumpadAdd", 0x6B},  {"NumpadSubtract", 0x6D}, {"NumpadDivide", 0x6F}, {"NumLock", 0x90},
    {"ScrollLock", 0x91}, {"Semicolon", 0xBA},    {"Equal", 0xBB},       {"Comma", 0xBC},
    {"Minus", 0xBD},      {"Period", 0xBE},       {"Slash", 0xBF},       {"Backquote", 0xC0},
    {"BracketLeft", 0xDB}, {"Backslash", 0xDC},   {"BracketRight", 0xDD}, {"Quote", 0xDE},
    {"IntlBackslash", 0xE2}, {"F11", 0x7A},       {"F12", 0x7B},         {"OSLeft", 0x5B},
    {"OSRight", 0x5C},    {"NumpadEqual", 0xBB},
}};
// clang-format on

// The keys a browser names by `key` alone (an on-screen keyboard may give no code), and those
// the keypad gives with Num Lock off.
// clang-format off
constexpr std::array<std::pair<std::string_view, uint16_t>, 14> KEYS_BY_NAME{{
    {"Backspace", 0x08}, {"Tab", 0x09},       {"Enter", 0x0D},      {"Escape", 0x1B},
    {"PageUp", 0x21},    {"PageDown", 0x22},  {"End", 0x23},        {"Home", 0x24},
    {"ArrowLeft", 0x25}, {"ArrowUp", 0x26},   {"ArrowRight", 0x27}, {"ArrowDown", 0x28},
    {"Insert", 0x2D},    {"Delete", 0x2E},
}};
// clang-format on

uint16_t lookup(std::string_view name, const auto& table) {
    // A plain search from the front. 0 can stand for "not found" because no entry in either table
    // has that value.
    for (const auto& [key_name, vk] : table)
        if (key_name == name) return vk;
    return 0;
}

// The number after `prefix` in `text` ("F6" -> 6), or -1.
int number_after(std::string_view text, std::string_view prefix) {
    // At least one digit must follow, so "F" alone gives -1.
    if (text.size() <= prefix.size() || text.substr(0, prefix.size()) != prefix) return -1;
    int n = 0;
    for (char c : text.substr(prefix.size())) {
        // The bound is tested before another digit is added, so n never passes 999 and cannot
        // overflow: "F1234" fails at the 4.
        if (c < '0' || c > '9' || n > 99) return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

uint16_t virtual_key(const BrowserKeyEvent& event) {
    const std::string_view code = event.code;
    // The virtual keys of letters and digits equal their ASCII codes, so the last character of
    // "KeyA" is already the answer, 0x41.
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return code[3];
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') return code[5];
    // F6 gives 0x75. F11 and F12 are not taken here and are found in KEYS_BY_CODE below.
    if (const int f = number_after(code, "F"); f >= 1 && f <= 10) return static_cast<uint16_t>(0x70 + f - 1);
    // The keypad's digits and point move the cursor with Num Lock off, as its key then says.
    const int pad = number_after(code, "Numpad");
    if ((pad >= 0 && pad <= 9) || code == "NumpadDecimal") {
        // "Numpad4" with the key "ArrowLeft" gives 0x25. With the key "4" the lookup fails and the
        // next line gives 0x64.
        if (const uint16_t moved = lookup(event.key, KEYS_BY_NAME)) return moved;
        return static_cast<uint16_t>(pad >= 0 ? 0x60 + pad : 0x6E);
    }
    if (const uint16_t vk = lookup(code, KEYS_BY_CODE)) return vk;
    // Reached only when `code` is empty or unknown, so the physical place wins wherever the
    // browser names one.
    if (const uint16_t vk = lookup(event.key, KEYS_BY_NAME)) return vk;
    if (const int f = number_after(event.key, "F"); f >= 1 && f <= 10) return static_cast<uint16_t>(0x70 + f - 1);
    return 0;
}

// The UTF-16 unit of `key` when it is one character: a character beyond the first plane gives a
// surrogate (no code page 437 glyph), a name such as "Enter" or "Shift" none.
char16_t typed_unit(std::string_view key) {
    if (key.empty()) return 0;
    const auto lead = static_cast<uint8_t>(key[0]);
    // The lead byte tells how long the UTF-8 sequence is. A continuation byte in front gives 0,
    // and "Enter" is refused because its 'E' promises one byte and there are five.
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || key.size() != length) return 0;
    // The shift leaves just the lead byte's payload bits. For C3 A9 that is 3, and the loop adds
    // six bits to make E9, e with acute.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(key[i]);
        if ((next & 0xC0) != 0x80) return 0;
        point = (point << 6) | (next & 0x3F);
    }
    if (point > 0xFFFF) return 0xD800;
    return static_cast<char16_t>(point);
}

}  // namespace

std::optional<PcKeystroke> pc_key_for_browser_event(const BrowserKeyEvent& event) {
    if (event.meta) return std::nullopt;
    ConsoleKeyEvent console;
    console.key_down = true;
    console.virtual_key = virtual_key(event);
    console.character = typed_unit(event.key);
    // Either one is enough: an arrow key has no character, and a "z" sent without a code has no
    // virtual key.
    if (console.virtual_key == 0 && console.character == 0) return std::nullopt;
    if (event.shift) console.control_state |= CONSOLE_SHIFT;
    // AltGr may be reported together with Ctrl and Alt, as Windows does. Passed on, they would
    // turn the typed character into a Ctrl-Alt combination.
    if (!event.alt_graph) {
        if (event.ctrl) console.control_state |= CONSOLE_LEFT_CTRL;
        if (event.alt) console.control_state |= CONSOLE_LEFT_ALT;
    }
    return pc_key_for_console_event(console);
}

bool browser_key_pastes(const BrowserKeyEvent& event) {
    if (event.meta || event.alt || event.alt_graph) return false;
    // With Ctrl held the answer is settled here, so Ctrl-Insert never reaches the Insert test. The
    // place of V counts only when the key types something beyond ASCII; a Latin letter there, such
    // as Dvorak's k, is that letter's own command.
    if (event.ctrl)
        return event.key == "v" || event.key == "V" || (event.code == "KeyV" && typed_unit(event.key) > 0x7F);
    // `code` is compared first, so the keypad's 0, which also calls itself "Insert" with Num Lock
    // off, does not paste.
    return event.shift && (event.code == "Insert" || (event.code.empty() && event.key == "Insert"));
}

BrowserKeyEvent browser_key_event(std::string_view code, std::string_view key, unsigned modifiers) {
    return {.code = code,
            .key = key,
            .shift = (modifiers & WEB_KEY_SHIFT) != 0,
            .ctrl = (modifiers & WEB_KEY_CTRL) != 0,
            .alt = (modifiers & WEB_KEY_ALT) != 0,
            .meta = (modifiers & WEB_KEY_META) != 0,
            .alt_graph = (modifiers & WEB_KEY_ALT_GRAPH) != 0};
}
