#include "keys/console_key_events.h"

#include "keys/pc_key_table.h"

namespace {

// Virtual keys (winuser.h).
// clang-format off
enum : uint16_t {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
    VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
    VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
    VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
    VK_LWIN = 0x5B, VK_APPS = 0x5D, VK_F1 = 0x70, VK_F10 = 0x79, VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91, VK_LSHIFT = 0xA0, VK_RMENU = 0xA5, VK_OEM_PLUS = 0xBB, VK_OEM_MINUS = 0xBD,
};
// clang-format on

bool is_modifier(uint16_t vk) {
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_CAPITAL || vk == VK_PAUSE ||
           vk == VK_NUMLOCK || vk == VK_SCROLL || (vk >= VK_LWIN && vk <= VK_APPS) ||
           (vk >= VK_LSHIFT && vk <= VK_RMENU);
}

std::optional<NavigationKey> navigation_key(uint16_t vk) {
    switch (vk) {
    case VK_HOME: return NavigationKey::Home;
    case VK_UP: return NavigationKey::Up;
    case VK_PRIOR: return NavigationKey::PgUp;
    case VK_LEFT: return NavigationKey::Left;
    case VK_RIGHT: return NavigationKey::Right;
    case VK_END: return NavigationKey::End;
    case VK_DOWN: return NavigationKey::Down;
    case VK_NEXT: return NavigationKey::PgDn;
    case VK_INSERT: return NavigationKey::Ins;
    case VK_DELETE: return NavigationKey::Del;
    default: return std::nullopt;
    }
}

// The unshifted US character of the key, where the layout names it by one: letters, digits,
// minus, equals, space. Alt and Ctrl combinations are read from it, so that Alt-Shift-1 is still
// Alt-1 and a layout's Ctrl-letter is the letter on its key.
char key_character(uint16_t vk) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<char>(vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') return static_cast<char>(vk);
    switch (vk) {
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PLUS: return '=';
    case VK_SPACE: return ' ';
    default: return 0;
    }
}

// Keys that act by what they are, not by a character they type.
bool is_special(uint16_t vk) {
    return vk == VK_ESCAPE || vk == VK_RETURN || vk == VK_TAB || vk == VK_BACK || (vk >= VK_F1 && vk <= VK_F10) ||
           navigation_key(vk).has_value();
}

// Pre: is_special(vk). None for a combination the PC does not give (Alt-Tab, Ctrl-Up, ...).
std::optional<PcKeystroke> special_key(uint16_t vk, KeyMods mods) {
    switch (vk) {
    case VK_ESCAPE: return pc_codepoint_key(27, mods);
    case VK_RETURN: return pc_codepoint_key(13, mods);
    case VK_TAB: return pc_codepoint_key(9, mods);
    case VK_BACK: return pc_codepoint_key(8, mods);
    default: break;
    }
    if (vk >= VK_F1 && vk <= VK_F10) return pc_function_key(vk - VK_F1 + 1, mods);
    return pc_navigation_key(*navigation_key(vk), mods);
}

// Ctrl with a key: the layout's letter, digit or minus, else the control character typed
// (Ctrl-[ 1Bh, Ctrl-\ 1Ch, Ctrl-] 1Dh, ...), read back to the US key that types it with Ctrl.
std::optional<PcKeystroke> ctrl_key(uint16_t vk, char16_t character) {
    const KeyMods ctrl{.ctrl = true};
    if (const char c = key_character(vk)) return pc_codepoint_key(static_cast<uint8_t>(c), ctrl);
    if (character >= 0x1B && character <= 0x1F) return pc_codepoint_key(character + 0x40, ctrl);
    if (character >= 0x20 && character <= 0x7E) return pc_codepoint_key(character, ctrl);
    return std::nullopt;
}

std::optional<PcKeystroke> alt_key(uint16_t vk, char16_t character) {
    const KeyMods alt{.alt = true};
    if (const char c = key_character(vk)) return pc_codepoint_key(static_cast<uint8_t>(c), alt);
    if (character >= 0x20 && character <= 0x7E) return pc_codepoint_key(character, alt);
    return std::nullopt;
}

// A character typed without Ctrl or Alt (or with AltGr, which is both): printable ASCII by its
// US key, control characters as their key, the rest as its code page 437 byte. UTF-16
// surrogates stand for characters code page 437 does not have.
std::optional<PcKeystroke> typed_character(char16_t character) {
    if (character >= 0xD800 && character <= 0xDFFF) return std::nullopt;
    if (character < 0x20 || character == 0x7F) return pc_key_for_byte(static_cast<uint8_t>(character));
    return pc_codepoint_key(character, KeyMods{});
}

}  // namespace

std::optional<PcKeystroke> pc_key_for_console_event(const ConsoleKeyEvent& event) {
    const uint16_t vk = event.virtual_key;
    // Alt+numpad entry: the character arrives with the release of Alt.
    if (!event.key_down) {
        if (vk == VK_MENU && event.character != 0) return typed_character(event.character);
        return std::nullopt;
    }
    if (is_modifier(vk)) return std::nullopt;

    const uint32_t state = event.control_state;
    KeyMods mods;
    mods.shift = (state & CONSOLE_SHIFT) != 0;
    mods.ctrl = (state & (CONSOLE_LEFT_CTRL | CONSOLE_RIGHT_CTRL)) != 0;
    mods.alt = (state & (CONSOLE_LEFT_ALT | CONSOLE_RIGHT_ALT)) != 0;
    // AltGr (reported as Ctrl with right Alt) typing a character is the character.
    const bool alt_gr = mods.ctrl && mods.alt && event.character >= 0x20;
    if (alt_gr) mods = KeyMods{.shift = mods.shift};

    if (is_special(vk)) return special_key(vk, mods);
    if (mods.alt && mods.ctrl) return std::nullopt;
    if (mods.alt) return alt_key(vk, event.character);
    if (mods.ctrl) return ctrl_key(vk, event.character);
    if (event.character == 0) return std::nullopt;
    return typed_character(event.character);
}
