// The BIOS keystroke a browser's key press stands for: the KeyboardEvent's physical key
// (`code`, named by its place on a US keyboard), what it types (`key`) and the modifiers, read
// through the same key tables as the Windows console's key events (keys/console_key_events.h),
// so that a key arrives as it does from a PC keyboard whatever the layout.
#pragma once

#include <optional>
#include <string_view>

#include "pc/pc.h"

struct BrowserKeyEvent {
    std::string_view code;  // KeyboardEvent.code: "KeyA", "Digit1", "Numpad4", "F6", ...
    std::string_view key;   // KeyboardEvent.key: "a", "!", "ArrowLeft", "Enter", ...
    bool shift = false, ctrl = false, alt = false;
    bool meta = false;       // Command or the Windows key: left to the browser and the system
    bool alt_graph = false;  // AltGr held: the character typed is the key
};

// The keystroke for a key press, or none: modifiers alone, keys the PC keyboard service does
// not give (F11, F12, ...), and every combination with Meta.
std::optional<PcKeystroke> pc_key_for_browser_event(const BrowserKeyEvent& event);

// Whether the press is the browser's paste: Ctrl-V (with Shift too, as Chromium's plain-text paste;
// by the key typed or, on a layout without a V, by its place) or Shift-Insert.
bool browser_key_pastes(const BrowserKeyEvent& event);

// The modifier bits the page sends with a key press (page.html's keydown handler).
inline constexpr unsigned WEB_KEY_SHIFT = 1, WEB_KEY_CTRL = 2, WEB_KEY_ALT = 4, WEB_KEY_META = 8,
                          WEB_KEY_ALT_GRAPH = 16;

// The key press the page sends: its code and key, and its modifiers as those bits. The event
// refers to `code` and `key`, which must outlive it.
BrowserKeyEvent browser_key_event(std::string_view code, std::string_view key, unsigned modifiers);
