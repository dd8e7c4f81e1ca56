// Where the frame sits in windows of every kind of size, and how read keys wait for the PC.
#include "terminal/console_screen.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsoleScreen, PlacesTheFrameCentredOrReportsAWindowTooSmall) {
    struct Case {
        int rows, columns;
        bool fits;
        int top, left;
        bool right_edge, whole_screen;
    };
    const Case cases[] = {
        {25, 80, true, 0, 0, true, true},    {31, 100, true, 3, 10, false, false},
        {26, 81, true, 0, 0, false, false},  {25, 81, true, 0, 0, false, false},
        {24, 80, false, 0, 0, true, false}, {25, 79, false, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        WriterSettings settings;
        const ConsoleWindow window = console_place_frame(c.rows, c.columns, &settings);
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        EXPECT_EQ(window.fits, c.fits);
        EXPECT_EQ(window.rows, c.rows);
        EXPECT_EQ(window.columns, c.columns);
        EXPECT_EQ(settings.top, c.top);
        EXPECT_EQ(settings.left, c.left);
        EXPECT_EQ(settings.right_edge, c.right_edge);
        EXPECT_EQ(settings.whole_screen, c.whole_screen);
    }
}

TEST(ConsoleScreen, KeysTypedAtTheNoticeAreDroppedAndTheNewestBeyondCapacity) {
    std::deque<PcKeystroke> pending(3, PcKeystroke{'a', 0x1E});
    console_settle_keys(pending, ConsoleWindow{24, 80, false});
    EXPECT_TRUE(pending.empty());

    for (size_t i = 0; i < PC_KEYBOARD_CAPACITY + 5; ++i)
        pending.push_back(PcKeystroke{static_cast<uint8_t>(i), 0});
    console_settle_keys(pending, ConsoleWindow{});
    ASSERT_EQ(pending.size(), PC_KEYBOARD_CAPACITY);
    EXPECT_EQ(pending.front().ascii, 0);
    EXPECT_EQ(pending.back().ascii, PC_KEYBOARD_CAPACITY - 1);
}

TEST(ConsoleScreen, DeliversOnlyAsManyKeysAsTheFifoHasRoomFor) {
    std::deque<PcKeystroke> fifo(PC_KEYBOARD_CAPACITY - 2, PcKeystroke{'x', 0x2D});
    std::deque<PcKeystroke> pending = {{'1', 0x02}, {'2', 0x03}, {'3', 0x04}};
    console_deliver_keys(pending, fifo);
    EXPECT_EQ(fifo.size(), PC_KEYBOARD_CAPACITY);
    EXPECT_EQ(fifo.back().ascii, '2');
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.front().ascii, '3');
}

}  // namespace
