/*
 * Feeds hand-made browser events through the public functions and compares the BIOS keystrokes
 * that come out, so the key tables, the decoding and the console translation are tested together.
 * Most tests go through two helpers, one that demands a keystroke and one that demands none. Where
 * only the layout's character matters, the scan code is left out of the comparison. The modifier
 * bits and the paste test have tables of their own, whose failures name the row.
 */
#include "keys/browser_keys.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Stands for a press without Meta or AltGr; tests that need those build the event themselves.
PcKeystroke key(std::string_view code, std::string_view typed, bool shift = false, bool ctrl = false,
                bool alt = false) {
    BrowserKeyEvent event{.code = code, .key = typed, .shift = shift, .ctrl = ctrl, .alt = alt};
    const auto keystroke = pc_key_for_browser_event(event);
    EXPECT_TRUE(keystroke.has_value()) << code << " " << typed;
    // If there is no keystroke, the line above has already failed the test. The FF pair then fails
    // the caller's comparison too, without reading an empty optional.
    return keystroke.value_or(PcKeystroke{0xFF, 0xFF});
}

bool none(BrowserKeyEvent event) { return !pc_key_for_browser_event(event).has_value(); }

TEST(BrowserKeys, TheEditorsCommandKeysArriveAsOnAPc) {
    // Each pair is the character and then the scan code. Keys that type nothing, such as F1, have
    // 0 as their character.
    EXPECT_EQ(key("Escape", "Escape"), (PcKeystroke{0x1B, 0x01}));
    EXPECT_EQ(key("Enter", "Enter"), (PcKeystroke{0x0D, 0x1C}));
    EXPECT_EQ(key("F1", "F1"), (PcKeystroke{0x00, 0x3B}));
    EXPECT_EQ(key("F6", "F6"), (PcKeystroke{0x00, 0x40}));
    EXPECT_EQ(key("Insert", "Insert"), (PcKeystroke{0x00, 0x52}));
    // Shift-Tab keeps Tab's scan code but loses its character, which is how a program tells it
    // from Tab.
    EXPECT_EQ(key("Tab", "Tab", true), (PcKeystroke{0x00, 0x0F}));
    EXPECT_EQ(key("ArrowLeft", "ArrowLeft", false, true), (PcKeystroke{0x00, 0x73}));
    EXPECT_EQ(key("ArrowRight", "ArrowRight", false, true), (PcKeystroke{0x00, 0x74}));
    // A Ctrl letter arrives as its place in the alphabet: Y is the 25th, 0x19.
    EXPECT_EQ(key("KeyY", "y", false, true), (PcKeystroke{0x19, 0x15}));
    EXPECT_EQ(key("Backspace", "Backspace"), (PcKeystroke{0x08, 0x0E}));
}

TEST(BrowserKeys, AltDigitsByThePhysicalKeyWhateverTheyType) {
    // With Alt the digits have no character and scan codes of their own, counting up from 0x78 for
    // 1.
    EXPECT_EQ(key("Digit1", "1", false, false, true), (PcKeystroke{0x00, 0x78}));
    EXPECT_EQ(key("Digit2", "2", false, false, true), (PcKeystroke{0x00, 0x79}));
    // A French layout types "&" on the key of 1, and Shift-Alt-1 is still Alt-1.
    EXPECT_EQ(key("Digit3", "\"", false, false, true), (PcKeystroke{0x00, 0x7A}));
    EXPECT_EQ(key("Digit1", "!", true, false, true), (PcKeystroke{0x00, 0x78}));
}

TEST(BrowserKeys, TheKeypadMovesWithNumLockOffAndTypesDigitsWithItOn) {
    // The code is the same as in the Num Lock case below, so only `key` can tell the two apart.
    EXPECT_EQ(key("Numpad4", "ArrowLeft"), (PcKeystroke{0x00, 0x4B}));
    EXPECT_EQ(key("Numpad9", "PageUp"), (PcKeystroke{0x00, 0x49}));
    EXPECT_EQ(key("NumpadDecimal", "Delete"), (PcKeystroke{0x00, 0x53}));
    EXPECT_EQ(key("Numpad4", "4").ascii, '4');
    // NumpadEnter shares Enter's virtual key, so it must give the main key's keystroke, scan code
    // included.
    EXPECT_EQ(key("NumpadEnter", "Enter"), (PcKeystroke{0x0D, 0x1C}));
}

TEST(BrowserKeys, CharactersAreWhatTheLayoutTypes) {
    EXPECT_EQ(key("KeyA", "a"), (PcKeystroke{'a', 0x1E}));
    EXPECT_EQ(key("KeyA", "A", true), (PcKeystroke{'A', 0x1E}));
    // The key at Q's place types "a" here, so the character must come from `key` and not from the
    // letter in `code`.
    EXPECT_EQ(key("KeyQ", "a").ascii, 'a');  // AZERTY
    EXPECT_EQ(key("Space", " ").ascii, ' ');
    // A character of code page 437 beyond ASCII arrives as its byte: e with acute is 82h.
    EXPECT_EQ(key("Digit2", "\xC3\xA9").ascii, 0x82);
}

TEST(BrowserKeys, KeysThePcDoesNotGiveGiveNothing) {
    // The key itself is known, but its name is no single character and a modifier alone is no
    // keystroke, so the console translation has to refuse it.
    EXPECT_TRUE(none({.code = "ShiftLeft", .key = "Shift", .shift = true}));
    EXPECT_TRUE(none({.code = "ControlLeft", .key = "Control", .ctrl = true}));
    EXPECT_TRUE(none({.code = "F12", .key = "F12"}));
    EXPECT_TRUE(none({.code = "KeyC", .key = "c", .meta = true}));
    // The one row with neither a virtual key nor a character, which is dropped before the console
    // translation.
    EXPECT_TRUE(none({.code = "", .key = "Unidentified"}));
    EXPECT_TRUE(none({.code = "KeyA", .key = "\xF0\x9F\x98\x80"}));  // beyond code page 437
}

TEST(BrowserKeys, AltGraphTypesItsCharacter) {
    // Ctrl and Alt are set as well, as Windows reports AltGr. If they were passed on, the '@'
    // would be at risk of being taken for a command.
    BrowserKeyEvent event{.code = "KeyQ", .key = "@", .ctrl = true, .alt = true, .alt_graph = true};
    EXPECT_EQ(pc_key_for_browser_event(event).value_or(PcKeystroke{0, 0}).ascii, '@');
}

TEST(BrowserKeys, ThePagesModifierBitsEachSetOneModifier) {
    struct Case {
        unsigned bits;
        bool shift, ctrl, alt, meta, alt_graph;
    };
    // The last row combines three bits, 16 + 2 + 4 = 22, and shows that each is read without
    // disturbing the others.
    const Case cases[] = {
        {0, false, false, false, false, false},
        {WEB_KEY_SHIFT, true, false, false, false, false},
        {WEB_KEY_CTRL, false, true, false, false, false},
        {WEB_KEY_ALT, false, false, true, false, false},
        {WEB_KEY_META, false, false, false, true, false},
        {WEB_KEY_ALT_GRAPH | WEB_KEY_CTRL | WEB_KEY_ALT, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        const BrowserKeyEvent event = browser_key_event("KeyQ", "q", c.bits);
        EXPECT_EQ(event.code, "KeyQ");
        EXPECT_EQ(event.key, "q");
        // Compared as one array, so a bit that sets the wrong modifier shows up with all five
        // values in the message.
        EXPECT_EQ((std::array{event.shift, event.ctrl, event.alt, event.meta, event.alt_graph}),
                  (std::array{c.shift, c.ctrl, c.alt, c.meta, c.alt_graph}))
            << "bits " << c.bits;
    }
}

TEST(BrowserKeys, KeysNamedOnlyByWhatTheyDo) {
    EXPECT_EQ(key("", "ArrowUp"), (PcKeystroke{0x00, 0x48}));
    EXPECT_EQ(key("", "F2"), (PcKeystroke{0x00, 0x3C}));
    // Only the character is compared, since a "z" without a code gives no virtual key.
    EXPECT_EQ(key("", "z").ascii, 'z');
}

TEST(BrowserKeys, ThePastesOfTheBrowserAreToldApart) {
    struct Case {
        const char* what;
        BrowserKeyEvent event;
        bool pastes;
    };
    // The layouts differ in what decides. Period typing "v" pastes by its character, and KeyV
    // typing "k" does not paste. The Cyrillic bytes D0 BC decode to 43Ch, which is above 7Fh, so
    // there the place of the key counts.
    const Case cases[] = {
        {"Ctrl-V", {.code = "KeyV", .key = "v", .ctrl = true}, true},
        {"Ctrl-Shift-V", {.code = "KeyV", .key = "V", .shift = true, .ctrl = true}, true},
        {"Ctrl-V where a German QWERTZ has V", {.code = "KeyV", .key = "v", .ctrl = true}, true},
        {"Ctrl and the key typing V on Dvorak", {.code = "Period", .key = "v", .ctrl = true}, true},
        {"Ctrl and Dvorak's key at V's place", {.code = "KeyV", .key = "k", .ctrl = true}, false},
        {"Ctrl-V on a Cyrillic layout", {.code = "KeyV", .key = "\xD0\xBC", .ctrl = true}, true},
        {"Shift-Insert", {.code = "Insert", .key = "Insert", .shift = true}, true},
        {"Shift-Insert by name alone", {.code = "", .key = "Insert", .shift = true}, true},
        {"Insert alone", {.code = "Insert", .key = "Insert"}, false},
        {"Ctrl-Insert (copy)", {.code = "Insert", .key = "Insert", .ctrl = true}, false},
        {"the keypad's 0 with Shift", {.code = "Numpad0", .key = "Insert", .shift = true}, false},
        {"V alone", {.code = "KeyV", .key = "v"}, false},
        {"Ctrl-Alt-V", {.code = "KeyV", .key = "v", .ctrl = true, .alt = true}, false},
        {"Meta-V, the browser's own anyway", {.code = "KeyV", .key = "v", .meta = true}, false},
        {"Ctrl-Y", {.code = "KeyY", .key = "y", .ctrl = true}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(browser_key_pastes(c.event), c.pastes) << c.what;
}

}  // namespace
