// How read keys wait for the PC: dropped at the notice and beyond the keyboard's capacity, and
// handed over as the FIFO has room.
#include "terminal/console_keys.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsoleKeys, KeysTypedAtTheNoticeAreDroppedAndTheNewestBeyondCapacity) {
    std::deque<PcKeystroke> pending(3, PcKeystroke{'a', 0x1E});
    console_settle_keys(pending, 0, ConsoleWindow{24, 80, false});
    EXPECT_TRUE(pending.empty());

    for (size_t i = 0; i < PC_KEYBOARD_CAPACITY + 5; ++i) pending.push_back(PcKeystroke{static_cast<uint8_t>(i), 0});
    console_settle_keys(pending, 0, ConsoleWindow{});
    ASSERT_EQ(pending.size(), PC_KEYBOARD_CAPACITY);
    EXPECT_EQ(pending.front().ascii, 0);
    EXPECT_EQ(pending.back().ascii, PC_KEYBOARD_CAPACITY - 1);
}

// Keys kept while the window fitted stay when it shrinks before the program takes them (as at
// the start, while the console waits for the terminal's answers); only those that come while it
// is too small are dropped.
TEST(ConsoleKeys, KeysKeptBeforeTheWindowShrankStay) {
    std::deque<PcKeystroke> pending = {{'a', 0x1E}, {'b', 0x30}};
    console_settle_keys(pending, 0, ConsoleWindow{});
    pending.push_back({'c', 0x2E});
    console_settle_keys(pending, 2, ConsoleWindow{24, 80, false});
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].ascii, 'a');
    EXPECT_EQ(pending[1].ascii, 'b');
    console_settle_keys(pending, 2, ConsoleWindow{24, 80, false});  // nothing new: nothing dropped
    EXPECT_EQ(pending.size(), 2u);
}

TEST(ConsoleKeys, DeliversOnlyAsManyKeysAsTheFifoHasRoomFor) {
    std::deque<PcKeystroke> fifo(PC_KEYBOARD_CAPACITY - 2, PcKeystroke{'x', 0x2D});
    std::deque<PcKeystroke> pending = {{'1', 0x02}, {'2', 0x03}, {'3', 0x04}};
    console_deliver_keys(pending, fifo);
    EXPECT_EQ(fifo.size(), PC_KEYBOARD_CAPACITY);
    EXPECT_EQ(fifo.back().ascii, '2');
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.front().ascii, '3');
}

// Pointer reports keep their place among the keys, and count against the same capacity.
TEST(ConsoleKeys, DeliversInputInOrderAsTheInputHasRoomFor) {
    const PcPointer click{PcPointerAction::click, 3, 4, false};
    std::deque<PcInput> input(PC_KEYBOARD_CAPACITY - 2, PcKeystroke{'x', 0x2D});
    std::deque<PcInput> pending = {PcKeystroke{'1', 0x02}, click, PcKeystroke{'3', 0x04}};
    console_deliver_keys(pending, input);
    ASSERT_EQ(input.size(), PC_KEYBOARD_CAPACITY);
    EXPECT_EQ(input[PC_KEYBOARD_CAPACITY - 2], PcInput(PcKeystroke{'1', 0x02}));
    EXPECT_EQ(input.back(), PcInput(click));
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.front(), PcInput(PcKeystroke{'3', 0x04}));
}

}  // namespace
