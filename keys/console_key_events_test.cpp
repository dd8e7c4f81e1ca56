/*
 * Checks the mapping from a console key event to a BIOS keystroke with tables of cases. One
 * parameterized test body runs for each row: it passes the row's event to pc_key_for_console_event
 * and compares the ascii and scan bytes, or the absence of a keystroke. The suites below it differ
 * only in their rows, so a new case needs just another row. The mapping keeps no state between
 * calls, so the order of rows does not matter.
 */
#include "keys/console_key_events.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

constexpr uint32_t SHIFT = CONSOLE_SHIFT;
constexpr uint32_t CTRL = CONSOLE_LEFT_CTRL;
constexpr uint32_t ALT = CONSOLE_LEFT_ALT;
// Both bits are needed: the mapping takes an event for AltGr only when Ctrl and Alt are down
// together and the character is 0x20 or above.
constexpr uint32_t ALT_GR = CONSOLE_RIGHT_ALT | CONSOLE_LEFT_CTRL;
// The mapping reads neither this bit nor the Num Lock one; rows set them to show that the result
// stays the same.
constexpr uint32_t ENHANCED = 0x0100;
constexpr uint32_t NUM_LOCK = 0x0020;

// An empty expected value means that the event must give no keystroke at all, which differs from a
// keystroke with ascii 0.
struct Case {
    const char* key;
    ConsoleKeyEvent event;
    std::optional<PcKeystroke> expected;  // ascii, scan
};

// GoogleTest finds this by the argument's type and prints the row's name in a failure, in place of
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.key; }

PcKeystroke key(uint8_t ascii, uint8_t scan) { return {ascii, scan}; }
// The values are matched to the fields by position, so this and up() depend on the order in which
// ConsoleKeyEvent declares them.
ConsoleKeyEvent down(uint16_t vk, char16_t character, uint32_t state = 0) { return {true, vk, character, state}; }
ConsoleKeyEvent up(uint16_t vk, char16_t character, uint32_t state = 0) { return {false, vk, character, state}; }

class ConsoleKeyEventTest : public testing::TestWithParam<Case> {};

TEST_P(ConsoleKeyEventTest, GivesThePcKeystroke) {
    const Case& c = GetParam();
    const std::optional<PcKeystroke> got = pc_key_for_console_event(c.event);
    // This has to be an ASSERT: it ends the test on a mismatch, so that c.expected is not
    // dereferenced below while it is empty.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
        EXPECT_EQ(got->ascii, c.expected->ascii);
        EXPECT_EQ(got->scan, c.expected->scan);
    }
}

// Events as a console under Wine reports them: each key's own scan code, and the modifier keys
// as events of their own before the key.
INSTANTIATE_TEST_SUITE_P(
    AsWineReportsThem, ConsoleKeyEventTest,
    testing::Values(Case{"Up", down(0x26, 0), key(0x00, 0x48)}, Case{"a", down(0x41, u'a'), key(0x61, 0x1E)},
                    Case{"Alt on its own", down(0x12, 0, ALT), std::nullopt},
                    Case{"Alt-1", down(0x31, u'1', ALT), key(0x00, 0x78)},
                    Case{"Ctrl on its own", down(0x11, 0, CTRL), std::nullopt},
                    Case{"Ctrl-Left", down(0x25, 0, CTRL), key(0x00, 0x73)}, Case{"F6", down(0x75, 0), key(0x00, 0x40)},
                    Case{"Esc", down(0x1B, 0), key(0x1B, 0x01)},
                    Case{"Ctrl-Y", down(0x59, 0x19, CTRL), key(0x19, 0x15)},
                    Case{"Backspace", down(0x08, 0x08), key(0x08, 0x0E)}, Case{"q", down(0x51, u'q'), key(0x71, 0x10)},
                    Case{"e acute, with no key of its own", down(0, u'\u00E9'), key(0x82, 0x00)}));

// AltGr-q has state 0x0009, so Ctrl and Alt are both set, and '@' (0x40) is at least 0x20: the
// modifiers are dropped and the character alone picks the key, scan 0x03. Keypad 7 also goes by
// its character, so it gives scan 0x08, that of the digit row.
INSTANTIATE_TEST_SUITE_P(
    Characters, ConsoleKeyEventTest,
    testing::Values(Case{"Shift-a", down(0x41, u'A', SHIFT), key(0x41, 0x1E)},
                    Case{"Shift-1", down(0x31, u'!', SHIFT), key(0x21, 0x02)},
                    Case{"Space", down(0x20, u' '), key(0x20, 0x39)}, Case{"Enter", down(0x0D, u'\r'), key(0x0D, 0x1C)},
                    Case{"keypad Enter", down(0x0D, u'\r', ENHANCED), key(0x0D, 0x1C)},
                    Case{"Ctrl-Enter", down(0x0D, u'\n', CTRL), key(0x0A, 0x1C)},
                    Case{"Tab", down(0x09, u'\t'), key(0x09, 0x0F)},
                    Case{"Shift-Tab", down(0x09, u'\t', SHIFT), key(0x00, 0x0F)},
                    Case{"Ctrl-Backspace", down(0x08, 0x7F, CTRL), key(0x7F, 0x0E)},
                    Case{"keypad 7 with Num Lock", down(0x67, u'7', NUM_LOCK), key(0x37, 0x08)},
                    Case{"AltGr-q typing @ (German layout)", down(0x51, u'@', ALT_GR), key(0x40, 0x03)},
                    Case{"AltGr-e typing the euro sign, not in code page 437", down(0x45, u'\u20AC', ALT_GR),
                         std::nullopt},
                    Case{"a u umlaut", down(0xBA, u'\u00FC'), key(0x81, 0x00)},
                    Case{"a character beyond the BMP (one surrogate)", down(0, u'\xD83D'), std::nullopt},
                    Case{"Alt+numpad entry ends with Alt released", up(0x12, u'\u00E9'), key(0x82, 0x00)}));

// Ctrl-[ has no entry in key_character, so its character is used: 0x1B + 0x40 = 0x5B, which is
// '['. Ctrl-2 and Ctrl-6 are found by virtual key, whatever the character. Ctrl-Alt-a carries
// character 0, so it does not count as AltGr and gives nothing.
INSTANTIATE_TEST_SUITE_P(
    WithModifiers, ConsoleKeyEventTest,
    testing::Values(Case{"Ctrl-C, typed as a key", down(0x43, 0x03, CTRL), key(0x03, 0x2E)},
                    Case{"Ctrl-Shift-A", down(0x41, 0x01, CTRL | SHIFT), key(0x01, 0x1E)},
                    Case{"Ctrl-[", down(0xDB, 0x1B, CTRL), key(0x1B, 0x1A)},
                    Case{"Ctrl-]", down(0xDD, 0x1D, CTRL), key(0x1D, 0x1B)},
                    Case{"Ctrl-2, no character", down(0x32, 0, CTRL), key(0x00, 0x03)},
                    Case{"Ctrl-6", down(0x36, 0x1E, CTRL | SHIFT), key(0x1E, 0x07)},
                    Case{"Ctrl-right Ctrl key", down(0x59, 0x19, CONSOLE_RIGHT_CTRL), key(0x19, 0x15)},
                    Case{"Alt-x", down(0x58, u'x', ALT), key(0x00, 0x2D)},
                    Case{"Alt-X with Shift", down(0x58, u'X', ALT | SHIFT), key(0x00, 0x2D)},
                    Case{"Alt-Shift-1 is still Alt-1", down(0x31, u'!', ALT | SHIFT), key(0x00, 0x78)},
                    Case{"Alt-=", down(0xBB, u'=', ALT), key(0x00, 0x83)},
                    Case{"Alt-comma has no Alt code", down(0xBC, u',', ALT), std::nullopt},
                    Case{"Ctrl-Alt-a", down(0x41, 0, CTRL | ALT), std::nullopt},
                    Case{"Shift-F1", down(0x70, 0, SHIFT), key(0x00, 0x54)},
                    Case{"Ctrl-F10", down(0x79, 0, CTRL), key(0x00, 0x67)},
                    Case{"Alt-F4", down(0x73, 0, ALT), key(0x00, 0x6B)},
                    Case{"grey Home", down(0x24, 0, ENHANCED), key(0x00, 0x47)},
                    Case{"keypad Home, Num Lock off", down(0x24, 0), key(0x00, 0x47)},
                    Case{"Shift-Del", down(0x2E, 0, SHIFT | ENHANCED), key(0x00, 0x53)},
                    Case{"Ctrl-PgUp", down(0x21, 0, CTRL), key(0x00, 0x84)},
                    Case{"Ctrl-Up, which the PC does not give", down(0x26, 0, CTRL), std::nullopt},
                    Case{"Alt-Esc", down(0x1B, 0, ALT), std::nullopt}));

// These stop at different places: the release because it is not Alt's, Shift, Caps Lock and the
// Windows key in is_modifier, and the last three because they are not special keys and carry
// character 0.
INSTANTIATE_TEST_SUITE_P(
    Dropped, ConsoleKeyEventTest,
    testing::Values(Case{"a released", up(0x41, u'a'), std::nullopt},
                    Case{"Shift on its own", down(0x10, 0, SHIFT), std::nullopt},
                    Case{"Caps Lock", down(0x14, 0), std::nullopt},
                    Case{"the Windows key", down(0x5B, 0), std::nullopt}, Case{"F11", down(0x7A, 0), std::nullopt},
                    Case{"F12", down(0x7B, 0), std::nullopt},
                    Case{"a key with neither a name nor a character", down(0xFF, 0), std::nullopt}));

}  // namespace
