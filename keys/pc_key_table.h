// The keystrokes a PC keyboard gives (BIOS keyboard service 00h, US layout: ASCII byte and scan
// code) for the keys a terminal reports, with the modifiers it reports them with: the one table
// that the terminal's key decoder (key_decoder.h) and the Windows console's key events
// (console_key_events.h) both read.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/pc.h"

// Shift, Alt and Ctrl as terminals encode them: parameter 1 + (Shift 1 | Alt 2 | Ctrl 4), with
// kitty's Super, Hyper and Meta (8, 16, 32) as `other` and its Caps and Num Lock (64, 128) ignored.
struct KeyMods {
    bool shift = false, alt = false, ctrl = false, other = false;
};
KeyMods key_mods_from_parameter(int parameter);

enum class NavigationKey : uint8_t { Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del };

// A key with no modifiers that sends its ASCII byte: 20h-7Eh, or a control byte 00h-1Fh / 7Fh
// (Backspace as 08h whether the terminal sent 7Fh or 08h, Enter as 0Dh).
std::optional<PcKeystroke> pc_key_for_byte(uint8_t byte);

// Alt with a printable ASCII key: Alt-letter and Alt-digit (Alt-1 78h ... Alt-= 83h); other
// Alt combinations the PC keyboard service does not give.
std::optional<PcKeystroke> pc_alt_key(uint8_t ascii);

// Home, the arrows, PgUp/PgDn, Ins and Del: Shift changes nothing, Ctrl gives the Ctrl scan codes
// where the PC has them (Ctrl-Left 73h, Ctrl-Right 74h, ...), Alt none.
std::optional<PcKeystroke> pc_navigation_key(NavigationKey key, KeyMods mods);

// F1-F10 plain, with Shift, Ctrl or Alt; F11 and F12 the PC keyboard service drops.
std::optional<PcKeystroke> pc_function_key(int number, KeyMods mods);

// A key reported by its Unicode code point with modifiers (kitty's CSI u, xterm's
// modifyOtherKeys): Esc 27, Enter 13, Tab 9, Backspace 127, printable characters, Ctrl-letters
// as their control codes, Alt-letters and Alt-digits; characters beyond ASCII as their code page
// 437 byte.
std::optional<PcKeystroke> pc_codepoint_key(uint32_t code_point, KeyMods mods);
