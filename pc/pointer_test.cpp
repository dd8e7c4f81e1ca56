// The mouse driver's event handler and the keyboard's store service: reports served in order
// with the keys, answered with keys, dropped without a handler, never taken as characters.
#include "pc/pointer.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "testing/headless_console.h"

namespace {

constexpr PcKeystroke KEY_A{'a', 0x1E};
constexpr PcKeystroke KEY_B{'b', 0x30};
constexpr PcKeystroke KEY_Z{'z', 0x2C};
constexpr PcPointer CLICK{PcPointerAction::click, 3, 4, false};
constexpr PcPointer WHEEL{PcPointerAction::wheel_down, 79, 24, true};

struct PointerTest : ::testing::Test {
    HeadlessConsole console;
    std::vector<PcPointer> seen;
    // What the handler sees of the keyboard when it is called: the keys still waiting.
    std::vector<size_t> keys_waiting_when_called;
    void SetUp() override { pc_machine_start(&console); }
    void TearDown() override { pc_machine_stop(); }

    // A handler that notes each report and answers it with `answer`.
    void answer_with(const std::vector<PcKeystroke>& answer) {
        pc_mouse_set_handler([this, answer](const PcPointer& p) {
            seen.push_back(p);
            keys_waiting_when_called.push_back(pc_machine().keyboard.size());
            for (const PcKeystroke& k : answer) pc_kbd_store(k);
        });
    }
};

TEST_F(PointerTest, AReportIsAnsweredWithTheHandlersKeysInOrderWithTheTypedOnes) {
    answer_with({KEY_Z, KEY_Z});
    console.push_key(KEY_A);
    console.push_pointer(CLICK);
    console.push_key(KEY_B);
    const std::vector<PcKeystroke> expected = {KEY_A, KEY_Z, KEY_Z, KEY_B};
    for (const PcKeystroke& k : expected) EXPECT_EQ(pc_kbd_read(), k);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], CLICK);
    // Served once the key before it was taken: the handler answers for the screen that key led to.
    EXPECT_EQ(keys_waiting_when_called[0], 0u);
}

TEST_F(PointerTest, CheckServesAReportAndTheKeysItGivesStay) {
    answer_with({KEY_Z});
    console.push_pointer(WHEEL);
    PcKeystroke key{};
    ASSERT_TRUE(pc_kbd_check(&key));
    EXPECT_EQ(key, KEY_Z);
    EXPECT_EQ(pc_kbd_read(), KEY_Z);
    EXPECT_EQ(seen, std::vector<PcPointer>{WHEEL});
}

TEST_F(PointerTest, WithoutAHandlerOrAnAnswerAReportIsNoKey) {
    console.push_pointer(CLICK);
    console.push_pointer(WHEEL);
    PcKeystroke key{};
    EXPECT_FALSE(pc_kbd_check(&key));  // no handler: dropped
    answer_with({});
    console.push_pointer(CLICK);
    console.push_key(KEY_B);
    EXPECT_EQ(pc_kbd_read(), KEY_B);  // the read waited past the report that gave nothing
    EXPECT_EQ(seen.size(), 1u);
    console.push_pointer(CLICK);
    EXPECT_THROW(pc_kbd_read(), ScriptExhausted);  // a report alone never ends a wait for a key
}

TEST_F(PointerTest, SettingAHandlerYieldsTheOneItReplaces) {
    int calls_of_first = 0;
    EXPECT_FALSE(pc_mouse_set_handler([&](const PcPointer&) { ++calls_of_first; }));
    PcMouseHandler first = pc_mouse_set_handler(nullptr);
    ASSERT_TRUE(first);
    first(CLICK);
    EXPECT_EQ(calls_of_first, 1);
    EXPECT_FALSE(pc_mouse_set_handler(std::move(first)));
    console.push_pointer(CLICK);
    pc_kbd_check(nullptr);
    EXPECT_EQ(calls_of_first, 2);
}

TEST_F(PointerTest, AHandlerMayReplaceItselfWhileItRuns) {
    int calls = 0;
    pc_mouse_set_handler([&](const PcPointer&) {
        ++calls;
        pc_mouse_set_handler(nullptr);
        pc_kbd_store(KEY_A);
    });
    console.push_pointer(CLICK);
    console.push_pointer(CLICK);
    console.push_key(KEY_B);
    EXPECT_EQ(pc_kbd_read(), KEY_A);
    EXPECT_EQ(pc_kbd_read(), KEY_B);
    EXPECT_EQ(calls, 1);
}

TEST_F(PointerTest, TheStoreKeepsTheBuffersCapacity) {
    for (size_t i = 0; i < PC_KEYBOARD_CAPACITY; ++i) ASSERT_TRUE(pc_kbd_store(KEY_A));
    EXPECT_FALSE(pc_kbd_store(KEY_B));
    EXPECT_EQ(pc_machine().keyboard.size(), PC_KEYBOARD_CAPACITY);
    EXPECT_EQ(pc_machine().keyboard.back(), KEY_A);
}

TEST_F(PointerTest, ARestartedMachineHasNoHandlerAndNothingWaiting) {
    answer_with({KEY_Z});
    pc_kbd_store(KEY_A);
    pc_machine_start(&console);
    console.push_pointer(CLICK);
    EXPECT_FALSE(pc_kbd_check(nullptr));
    EXPECT_TRUE(seen.empty());
}

TEST_F(PointerTest, ReadKeysKeepsOnlyTheKeystrokes) {
    console.push_pointer(CLICK);
    console.push_key(KEY_A);
    console.push_pointer(WHEEL);
    console.push_key(KEY_B);
    std::deque<PcKeystroke> keys;
    console.read_keys(keys, false);
    EXPECT_EQ(keys, (std::deque<PcKeystroke>{KEY_A, KEY_B}));
    console.push_pointer(CLICK);
    console.push_key(KEY_Z);
    keys.clear();
    console.read_keys(keys, true);  // waits past the report for a keystroke
    EXPECT_EQ(keys, std::deque<PcKeystroke>{KEY_Z});
}

}  // namespace
