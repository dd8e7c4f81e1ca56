// The test console: scripted keys and their arrival, the virtual clock, recorded frames; and the
// BIOS keyboard services on top of it.
#include "testing/headless_console.h"

#include <gtest/gtest.h>

#include "pc/machine.h"

namespace {

constexpr int64_t MS = 1'000'000;

// The console is a member, so it is built before SetUp hands the machine its address and destroyed
// after TearDown has stopped the machine. Each test gets a fresh one, with its clock at 0 and an
// empty script.
struct KeyboardTest : ::testing::Test {
    HeadlessConsole console;
    void SetUp() override { pc_machine_start(&console); }
    void TearDown() override { pc_machine_stop(); }
};

struct KeyCase {
    uint16_t keycode;
    PcKeystroke key;
};
// Codes below 100h carry the character in `ascii`, with the scan code of its key or 0. From 100h
// up `ascii` is 0 and the low byte is the scan code: 0x148 gives {0x00, 0x48}.
constexpr KeyCase KEYCODES[] = {
    {'A', {0x41, 0x1E}},   {'a', {0x61, 0x1E}},   {'1', {0x31, 0x02}}, {'!', {0x21, 0x02}}, {' ', {0x20, 0x39}},
    {'+', {0x2B, 0x0D}},   {'=', {0x3D, 0x0D}},   {'_', {0x5F, 0x0C}}, {'<', {0x3C, 0x33}}, {'.', {0x2E, 0x34}},
    {'~', {0x7E, 0x29}},   {'S', {0x53, 0x1F}},   {8, {0x08, 0x0E}},  // Backspace, not Ctrl-H
    {9, {0x09, 0x0F}},                                                // Tab, not Ctrl-I
    {13, {0x0D, 0x1C}},                                               // Enter, not Ctrl-M
    {25, {0x19, 0x15}},                                               // Ctrl-Y
    {27, {0x1B, 0x01}},                                               // Esc
    {0x7F, {0x7F, 0x0E}},                                             // Ctrl-Backspace
    {0x1C, {0x1C, 0x00}},                                             // no US key gives it alone
    {0xE0, {0xE0, 0x00}},                          // a code page 437 character typed without a key of its own
    {0x82, {0x82, 0x00}},  {0x140, {0x00, 0x40}},  // F6
    {0x148, {0x00, 0x48}},                         // Up
    {0x173, {0x00, 0x73}},                         // Ctrl-Left
    {0x178, {0x00, 0x78}},                         // Alt-1
    {0x159, {0x00, 0x59}},                         // Shift-F6
};

TEST(Keycodes, GiveTheKeystrokeOfAUsPcKeyboard) {
    for (const KeyCase& c : KEYCODES) {
        // The EXPECTs below carry on after a mismatch, so the trace tells which keycode failed.
        SCOPED_TRACE(c.keycode);
        const PcKeystroke k = keystroke_for_keycode(c.keycode);
        EXPECT_EQ(k.ascii, c.key.ascii);
        EXPECT_EQ(k.scan, c.key.scan);
    }
}

TEST_F(KeyboardTest, CheckLeavesTheKeyForRead) {
    console.push_keycode(0x148);
    console.push_text("x");
    PcKeystroke key{};
    ASSERT_TRUE(pc_kbd_check(&key));
    EXPECT_EQ(key, (PcKeystroke{0, 0x48}));
    // Cleared so that the second check has to fill it again; a stale value would pass unnoticed.
    key = {};
    ASSERT_TRUE(pc_kbd_check(&key));
    EXPECT_EQ(key, (PcKeystroke{0, 0x48}));
    EXPECT_EQ(pc_kbd_read(), (PcKeystroke{0, 0x48}));
    EXPECT_EQ(pc_kbd_read(), (PcKeystroke{'x', 0x2D}));
    EXPECT_FALSE(pc_kbd_check(&key));
}

TEST_F(KeyboardTest, CheckDoesNotWaitForAKeyStillToCome) {
    console.push_text("a");
    console.advance_ns(5 * MS);
    // Arrival times are absolute, not counted from now: with the clock at 5 ms this key is still
    // 15 ms away.
    console.push_key(PcKeystroke{'b', 0x30}, 20 * MS);
    PcKeystroke key{};
    EXPECT_TRUE(pc_kbd_check(&key));
    EXPECT_EQ(pc_kbd_read().ascii, 'a');
    EXPECT_FALSE(pc_kbd_check(&key));
    EXPECT_EQ(console.now_ns(), 5 * MS);
    // Brings the clock to exactly 20 ms; an arrival time equal to the clock counts as arrived.
    console.advance_ns(15 * MS);
    EXPECT_TRUE(pc_kbd_check(&key));
    EXPECT_EQ(key.ascii, 'b');
}

TEST_F(KeyboardTest, ReadWaitsUntilTheKeyArrives) {
    console.push_keycode(27, 250 * MS);
    // The script is kept sorted by arrival, so this goes in front of the Esc. Each read then moves
    // the clock to its key's arrival, first 100 ms, then 250 ms.
    console.push_keycode('y', 100 * MS);  // pushed later, arrives first
    EXPECT_EQ(pc_kbd_read().ascii, 'y');
    EXPECT_EQ(console.now_ns(), 100 * MS);
    EXPECT_EQ(pc_kbd_read().ascii, 27);
    EXPECT_EQ(console.now_ns(), 250 * MS);
    EXPECT_EQ(console.keys_left(), 0u);
}

TEST_F(KeyboardTest, KeysArrivingTogetherKeepTheirOrder) {
    // All three arrive at time 0, and push() inserts after entries of equal time.
    console.push_text("abc");
    EXPECT_EQ(pc_kbd_read().ascii, 'a');
    EXPECT_EQ(pc_kbd_read().ascii, 'b');
    EXPECT_EQ(pc_kbd_read().ascii, 'c');
}

TEST_F(KeyboardTest, ReadPresentsBeforeItWaits) {
    pc_text_page(0)[0] = '?';
    // The key is already waiting, yet the read still presents exactly one frame.
    console.push_text("n");
    pc_kbd_read();
    ASSERT_EQ(console.frames().size(), 1u);
    EXPECT_EQ(console.last_frame().char_at(0, 0), '?');
}

TEST_F(KeyboardTest, WaitingBeyondTheScriptThrows) {
    console.push_text("z");
    pc_kbd_read();
    // Caught by hand rather than with EXPECT_THROW so that the message can be compared too.
    try {
        pc_kbd_read();
        FAIL() << "the read returned";
    } catch (const ScriptExhausted& e) {
        EXPECT_STREQ(e.what(), "the program waited for a key beyond the end of the script");
    }
}

TEST(HeadlessConsole, ClockOnlyMovesForward) {
    HeadlessConsole c(0);
    c.sleep_until_ns(7 * MS);
    // A deadline already passed leaves the clock alone: max(7 ms, 3 ms) is 7 ms.
    c.sleep_until_ns(3 * MS);
    EXPECT_EQ(c.now_ns(), 7 * MS);
    c.advance_ns(MS);
    EXPECT_EQ(c.now_ns(), 8 * MS);
    EXPECT_EQ(c.midnight_offset_ns(), 0);
    EXPECT_EQ(HeadlessConsole().midnight_offset_ns(), 12LL * 3600 * 1'000'000'000);
}

TEST(HeadlessConsole, RecordsEachPresentWithItsTime) {
    HeadlessConsole c;
    EXPECT_THROW(c.last_frame(), std::logic_error);
    Frame f;
    c.present(f);
    c.advance_ns(MS);
    f.cells[0] = 'k';
    c.present(f);
    ASSERT_EQ(c.frames().size(), 2u);
    EXPECT_EQ(c.frames()[0].at_ns, 0);
    EXPECT_EQ(c.frames()[1].at_ns, MS);
    EXPECT_EQ(c.last_frame().char_at(0, 0), 'k');
    c.clear_frames();
    EXPECT_TRUE(c.frames().empty());
}

TEST(HeadlessConsole, PushTextTakesOnlyPrintableAscii) {
    HeadlessConsole c;
    // Space (0x20) and tilde (0x7E) are the two ends of the accepted range.
    c.push_text(" ~");
    EXPECT_EQ(c.keys_left(), 2u);
    EXPECT_THROW(c.push_text("\r"), std::invalid_argument);
    EXPECT_THROW(c.push_text("\x82"), std::invalid_argument);
}

TEST(DetachedMachine, RunsWithoutAConsole) {
    // This test has no fixture, so it must detach the machine itself.
    pc_machine_stop();  // whatever ran before, no console now
    pc_text_page(0)[0] = 'D';
    pc_present();
    EXPECT_FALSE(pc_kbd_check(nullptr));
    pc_in(PORT_INPUT_STATUS);
    pc_in(PORT_INPUT_STATUS);
    // ScriptExhausted is a runtime_error and would not match here: having no console is a
    // different failure from running out of script.
    EXPECT_THROW(pc_kbd_read(), std::logic_error);
}

}  // namespace
