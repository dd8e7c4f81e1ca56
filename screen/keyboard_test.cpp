// Keys as KeyCodes, the read of key presses only, the key test that leaves the key, the yes/no
// reader and the echoing reader.
#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/screen_test_support.h"

namespace {

using namespace screen_test;

class KeyboardTest : public ScreenFixture {};

TEST_F(KeyboardTest, KeyCodeIsTheAsciiByteElseScanCodePlus100h) {
    struct Case {
        PcKeystroke key;
        KeyCode code;
    };
    for (const Case c :
         {Case{{0x41, 0x1E}, 0x41}, Case{{0x00, 0x48}, 0x148}, Case{{0xE0, 0x48}, 0xE0}, Case{{0x0D, 0x1C}, KEY_ENTER},
          Case{{0x00, 0x78}, KEY_ALT_1}, Case{{0x00, 0x00}, 0x100}, Case{{0x00, 0xFF}, 0x1FF}}) {
        console.push_key(c.key);
        EXPECT_EQ(kbd_read(s), c.code) << int(c.key.ascii) << "/" << int(c.key.scan);
    }
}

// Characters with scan code 0 had no key of their own (Alt and the keypad, a terminal's paste):
// the read of key presses passes over them; extended keys (ASCII 0) are presses.
TEST_F(KeyboardTest, ReadPressedDropsCharactersWithoutAKey) {
    console.push_key({'1', 0x00});
    console.push_key({0x82, 0x00});
    console.push_key({0x00, 0x3B});
    console.push_key({'1', 0x02});
    EXPECT_EQ(kbd_read_pressed(s), KEY_F1);
    EXPECT_EQ(kbd_read_pressed(s), '1');
    EXPECT_EQ(console.keys_left(), 0u);
}

TEST_F(KeyboardTest, KeyWaitingLeavesTheKeyForTheNextRead) {
    EXPECT_EQ(kbd_key_waiting(s), 0);
    console.push_keycode('k');
    EXPECT_EQ(kbd_key_waiting(s), 1);
    EXPECT_EQ(kbd_key_waiting(s), 1);
    EXPECT_EQ(kbd_read(s), 'k');
    EXPECT_EQ(kbd_key_waiting(s), 0);
}

TEST_F(KeyboardTest, KeyWaitingSeesOnlyKeysThatHaveArrived) {
    console.push_keycode('k', 1'000'000'000);
    EXPECT_EQ(kbd_key_waiting(s), 0);
    console.advance_ns(1'000'000'000);
    EXPECT_EQ(kbd_key_waiting(s), 1);
}

TEST_F(KeyboardTest, YesNoReadsUntilYNOrEnter) {
    struct Case {
        std::vector<KeyCode> keys;
        uint16_t default_answer;
        int answer;
        size_t left;
    };
    const std::vector<Case> cases = {
        {{'Y'}, 0, 1, 0},
        {{'y'}, 0, 1, 0},
        {{'N'}, 1, 0, 0},
        {{'n'}, 1, 0, 0},
        {{KEY_ENTER}, 1, 1, 0},
        {{KEY_ENTER}, 0, 0, 0},
        {{KEY_ENTER}, 2, 0, 0},  // only a default of 1 means yes
        {{'x', KEY_ESC, ' ', KEY_UP, 'n'}, 1, 0, 0},
        {{0x159}, 0, 1, 0},     // Shift-F6: scan 59h, the low byte a Y
        {{0x14E}, 1, 0, 0},     // keypad +: scan 4Eh, an N
        {{'y', 'n'}, 0, 1, 1},  // the answer ends the reading
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.keys) console.push_keycode(k);
        EXPECT_EQ(kbd_yes_no(s, c.default_answer), c.answer) << "first key " << c.keys[0];
        EXPECT_EQ(console.keys_left(), c.left) << "first key " << c.keys[0];
        while (console.keys_left() > 0) kbd_read(s);
    }
}

TEST_F(KeyboardTest, ReadEchoPrintsTheKeyAndMovesTheBiosCursor) {
    screen_goto(s, 10, 5);
    console.push_keycode('A');
    console.push_keycode(KEY_UP);
    EXPECT_EQ(kbd_read_echo(s), 'A');
    EXPECT_EQ(kbd_read_echo(s), KEY_UP);
    EXPECT_EQ(page_char(9, 4), 'A');
    EXPECT_EQ(page_char(10, 4), 0x48);  // an extended key echoes its scan code
    EXPECT_EQ(bios_cursor().column, 11);
}

}  // namespace
