/*
 * Turns what a terminal or console reports, be it a raw byte, a named key or a code point with
 * modifiers, into the ASCII and scan code pair of a PC keyboard, or into nullopt where the PC
 * gives nothing. Every function is a pure lookup without state, so calls may come in any order.
 * Code points with Ctrl or Alt go on to ctrl_key and pc_alt_key, and scan codes of printable
 * characters come from the US layout table.
 */
#include "keys/pc_key_table.h"

#include <array>
#include <string_view>

#include "pc/cp437.h"
#include "pc/us_keyboard.h"

namespace {

// The control bytes that are not Ctrl-letters: Ctrl-@ (Ctrl-2), Ctrl-\ ] ^ (Ctrl-6) and _ (Ctrl--).
constexpr PcKeystroke CTRL_AT{0x00, 0x03};
constexpr PcKeystroke CTRL_BACKSLASH{0x1C, 0x2B};
constexpr PcKeystroke CTRL_RIGHT_BRACKET{0x1D, 0x1B};
constexpr PcKeystroke CTRL_CARET{0x1E, 0x07};
constexpr PcKeystroke CTRL_UNDERSCORE{0x1F, 0x0C};

constexpr PcKeystroke BACKSPACE{0x08, 0x0E};
constexpr PcKeystroke CTRL_BACKSPACE{0x7F, 0x0E};
constexpr PcKeystroke TAB{0x09, 0x0F};
constexpr PcKeystroke ENTER{0x0D, 0x1C};
constexpr PcKeystroke CTRL_ENTER{0x0A, 0x1C};

// The rows of NAVIGATION stand in the order of the NavigationKey enumerators, which index them; a
// change to one order needs the same change to the other.
struct NavigationScans {
    uint8_t plain, ctrl;  // 0: the PC gives nothing
};
// clang-format off
constexpr std::array<NavigationScans, 10> NAVIGATION = {{
    {0x47, 0x77}, {0x48, 0x00}, {0x49, 0x84}, {0x4B, 0x73}, {0x4D, 0x74},
    {0x4F, 0x75}, {0x50, 0x00}, {0x51, 0x76}, {0x52, 0x00}, {0x53, 0x00},
}};
// clang-format on

// The US keyboard's shifted characters, for a key reported unshifted with Shift.
constexpr std::string_view UNSHIFTED = "`1234567890-=[]\\;',./";
// Pairs with UNSHIFTED by position, so both strings must keep the same length and order: '1' is at
// index 1 in one, '!' at index 1 in the other.
constexpr std::string_view SHIFTED = "~!@#$%^&*()_+{}|:\"<>?";

uint8_t scan_of(uint8_t ascii) { return US_SCAN_FOR_ASCII[ascii]; }  // Pre: ascii < 80h

bool is_letter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Letters move up by 20h and the rest go through the paired strings. A character found in neither,
// such as a capital or a space, comes back as it is.
uint8_t shifted(uint8_t ascii) {
    if (ascii >= 'a' && ascii <= 'z') return static_cast<uint8_t>(ascii - 0x20);
    const size_t at = UNSHIFTED.find(static_cast<char>(ascii));
    return at == std::string_view::npos ? ascii : static_cast<uint8_t>(SHIFTED[at]);
}

std::optional<PcKeystroke> ctrl_key(uint8_t ascii) {
    // The low five bits give the control code whatever the case: 'a' (61h) and 'A' (41h) both
    // become 01h.
    if (is_letter(ascii)) return PcKeystroke{static_cast<uint8_t>(ascii & 0x1F), scan_of(ascii)};
    switch (ascii) {
    case '[': return PcKeystroke{0x1B, 0x1A};
    case ']': return CTRL_RIGHT_BRACKET;
    case '\\': return CTRL_BACKSLASH;
    case '2':
    case '@': return CTRL_AT;
    case '6':
    case '^': return CTRL_CARET;
    case '-':
    case '_': return CTRL_UNDERSCORE;
    case ' ': return PcKeystroke{0x20, 0x39};
    default: return std::nullopt;
    }
}

}  // namespace

KeyMods key_mods_from_parameter(int parameter) {
    // The parameter is one more than the bits, so 0 and 1 both mean no modifier. 5 gives 4, Ctrl;
    // 69 gives 68 = 64 + 4, Ctrl with Caps Lock, whose bit is ignored.
    const int bits = parameter > 1 ? parameter - 1 : 0;
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 0x38) != 0};
}

std::optional<PcKeystroke> pc_key_for_byte(uint8_t byte) {
    if (byte >= 0x20 && byte <= 0x7E) return PcKeystroke{byte, scan_of(byte)};
    switch (byte) {
    case 0x00: return CTRL_AT;
    case 0x08:
    case 0x7F: return BACKSPACE;
    case 0x09: return TAB;
    case 0x0A: return CTRL_ENTER;
    case 0x0D: return ENTER;
    case 0x1B: return ESC_KEY;
    case 0x1C: return CTRL_BACKSLASH;
    case 0x1D: return CTRL_RIGHT_BRACKET;
    case 0x1E: return CTRL_CARET;
    case 0x1F: return CTRL_UNDERSCORE;
    default: break;
    }
    // What the switch left over are Ctrl-letters, and adding 60h finds the letter's key: 19h
    // becomes 79h, 'y'. This must come after the switch, or Tab (09h) would get the scan code of
    // 'i'.
    if (byte < 0x20) return PcKeystroke{byte, scan_of(static_cast<uint8_t>(byte + 0x60))};
    return std::nullopt;
}

std::optional<PcKeystroke> pc_alt_key(uint8_t ascii) {
    if (is_letter(ascii)) return PcKeystroke{0x00, scan_of(ascii)};
    // The digits run on from 78h, so Alt-9 is 80h; '0' follows '9' on the keyboard and continues
    // at 81h below.
    if (ascii >= '1' && ascii <= '9') return PcKeystroke{0x00, static_cast<uint8_t>(0x78 + ascii - '1')};
    switch (ascii) {
    case '0': return PcKeystroke{0x00, 0x81};
    case '-': return PcKeystroke{0x00, 0x82};
    case '=': return PcKeystroke{0x00, 0x83};
    default: return std::nullopt;
    }
}

std::optional<PcKeystroke> pc_navigation_key(NavigationKey key, KeyMods mods) {
    const NavigationScans scans = NAVIGATION[static_cast<int>(key)];
    if (mods.alt || mods.other) return std::nullopt;
    // Shift is not looked at, so Ctrl-Shift-Right equals Ctrl-Right.
    const uint8_t scan = mods.ctrl ? scans.ctrl : scans.plain;
    if (scan == 0) return std::nullopt;
    return PcKeystroke{0x00, scan};
}

std::optional<PcKeystroke> pc_function_key(int number, KeyMods mods) {
    if (number < 1 || number > 10 || mods.other) return std::nullopt;
    // The BIOS looks at Alt first, then Ctrl, then Shift.
    const int base = mods.alt ? 0x68 : mods.ctrl ? 0x5E : mods.shift ? 0x54 : 0x3B;
    // Each modifier has ten scan codes in a row: Ctrl-F4 is 5Eh + 3 = 61h.
    return PcKeystroke{0x00, static_cast<uint8_t>(base + number - 1)};
}

std::optional<PcKeystroke> pc_codepoint_key(uint32_t code_point, KeyMods mods) {
    if (mods.other || (mods.alt && mods.ctrl)) return std::nullopt;
    // Shift still counts as plain, so Shift-Enter is Enter; only Tab tells the two apart.
    const bool plain = !mods.alt && !mods.ctrl;
    switch (code_point) {
    case 27: return plain ? std::optional(ESC_KEY) : std::nullopt;
    case 13: return plain ? std::optional(ENTER) : mods.ctrl ? std::optional(CTRL_ENTER) : std::nullopt;
    case 9:
        if (!plain) return std::nullopt;
        return mods.shift ? SHIFT_TAB_KEY : TAB;
    case 127:
    case 8: return plain ? std::optional(BACKSPACE) : mods.ctrl ? std::optional(CTRL_BACKSPACE) : std::nullopt;
    default: break;
    }
    if (code_point >= 0x20 && code_point <= 0x7E) {
        const auto ascii = static_cast<uint8_t>(code_point);
        // Ctrl is tested before Shift, so Ctrl-Shift-a gives the same keystroke as Ctrl-a.
        if (mods.ctrl) return ctrl_key(ascii);
        if (mods.alt) return pc_alt_key(ascii);
        const uint8_t typed = mods.shift ? shifted(ascii) : ascii;
        // The scan code is looked up for the character after shifting: '1' with Shift becomes '!'
        // with scan code 02h, the same key.
        return PcKeystroke{typed, scan_of(typed)};
    }
    if (code_point < 0x80 || !plain) return std::nullopt;
    const int byte = cp437_from_unicode(code_point);
    if (byte < 0) return std::nullopt;
    // Scan code 0 marks a character without a key of its own on the US layout, as é, which gives
    // 82h.
    return PcKeystroke{static_cast<uint8_t>(byte), 0x00};
}
