// The Windows console's clock and waits, with an event standing in for the console's input
// handle (both are waitable objects, signalled while something waits to be read).
#include "terminal/console_wait_windows.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int64_t NS_PER_DAY = 86'400'000'000'000;
constexpr int64_t MS = 1'000'000;

class ConsoleWaitTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(input_, nullptr); }
    void TearDown() override { CloseHandle(input_); }

    ConsoleWait wait_;
    HANDLE input_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // manual reset, not signalled
};

TEST_F(ConsoleWaitTest, ClockCountsFromItsStartAndNeverGoesBack) {
    int64_t before = wait_.now_ns();
    EXPECT_GE(before, 0);
    for (int i = 0; i < 1000; ++i) {
        const int64_t now = wait_.now_ns();
        ASSERT_GE(now, before);
        before = now;
    }
}

TEST_F(ConsoleWaitTest, MidnightOffsetIsATimeOfDay) {
    EXPECT_GE(wait_.midnight_offset_ns(), 0);
    EXPECT_LT(wait_.midnight_offset_ns(), NS_PER_DAY);
}

// Never early: the emulated retrace and tick count rely on it.
TEST_F(ConsoleWaitTest, WithoutInputAWaitLastsUntilItsDeadline) {
    const int64_t deadline = wait_.now_ns() + 20 * MS;
    EXPECT_FALSE(wait_.wait(input_, deadline));
    EXPECT_GE(wait_.now_ns(), deadline);
}

TEST_F(ConsoleWaitTest, InputWaitingEndsAWait) {
    SetEvent(input_);
    EXPECT_TRUE(wait_.wait(input_, wait_.now_ns() + 60'000 * MS));
    EXPECT_TRUE(wait_.wait(input_, INT64_MAX));
    EXPECT_TRUE(wait_.wait(input_, -1));
}

TEST_F(ConsoleWaitTest, NoWaitReturnsAtOnceWithoutInput) {
    EXPECT_FALSE(wait_.wait(input_, -1));
    EXPECT_FALSE(wait_.wait(input_, 0));  // a deadline already past
}

}  // namespace
