// The BIOS tick count: its rate, its daily wrap and its polling.
#include "pc/bios_timer.h"

#include <gtest/gtest.h>

#include <optional>

#include "pc/machine.h"
#include "testing/headless_console.h"

namespace {

constexpr int64_t NS_PER_S = 1'000'000'000;
constexpr int64_t NS_PER_DAY = 86'400 * NS_PER_S;

// Each test starts the machine on a console of its own midnight offset, kept until TearDown.
struct TimerTest : ::testing::Test {
    std::optional<HeadlessConsole> console_;
    HeadlessConsole& start(int64_t midnight_offset_ns) {
        console_.emplace(midnight_offset_ns);
        pc_machine_start(&*console_);
        return *console_;
    }
    void TearDown() override { pc_machine_stop(); }
};

TEST(BiosTicks, CountAbout18Point2065ASecond) {
    EXPECT_EQ(bios_ticks_unwrapped(0), 0);
    EXPECT_EQ(bios_ticks_unwrapped(NS_PER_S), 18);
    EXPECT_EQ(bios_ticks_unwrapped(1000 * NS_PER_S), 18'206);  // 18206.50...
    EXPECT_EQ(bios_ticks_unwrapped(3600 * NS_PER_S), 65'543);  // 65543.41...
    EXPECT_EQ(bios_ticks_unwrapped(NS_PER_DAY), 1'573'042);    // 1573042.02...: the BIOS day is shorter
    EXPECT_EQ(bios_ticks_unwrapped(-1), -1);
}

TEST(BiosTicks, LongRunsDoNotOverflow) {
    const int64_t ns = 200 * NS_PER_DAY;               // ns * 1193182 is far beyond 64 bits
    EXPECT_EQ(bios_ticks_unwrapped(ns), 314'608'535);  // 200 * 86400 * 1193182 / 65536
    EXPECT_EQ(bios_ticks_wrapped(bios_ticks_unwrapped(ns)), 314'608'535 % TICKS_PER_DAY);
}

TEST(BiosTicks, TickStartIsItsFirstNanosecond) {
    for (int64_t tick : {int64_t{1}, int64_t{2}, int64_t{18}, int64_t{65'543}, TICKS_PER_DAY, int64_t{400'000'000}}) {
        SCOPED_TRACE(tick);
        const int64_t start = bios_tick_start_ns(tick);
        EXPECT_EQ(bios_ticks_unwrapped(start), tick);
        EXPECT_EQ(bios_ticks_unwrapped(start - 1), tick - 1);
    }
    EXPECT_EQ(bios_tick_start_ns(0), 0);
}

TEST(BiosTicks, WrapAt1800B0h) {
    EXPECT_EQ(bios_ticks_wrapped(TICKS_PER_DAY - 1), 0x1800AFu);
    EXPECT_EQ(bios_ticks_wrapped(TICKS_PER_DAY), 0u);
    EXPECT_EQ(bios_ticks_wrapped(TICKS_PER_DAY + 5), 5u);
    EXPECT_EQ(bios_ticks_wrapped(-1), 0x1800AFu);
}

TEST_F(TimerTest, CountsFromTheConsolesMidnightOffset) {
    HeadlessConsole& noon = start(12 * 3600 * NS_PER_S);
    EXPECT_EQ(pc_timer_ticks(), static_cast<uint32_t>(bios_ticks_unwrapped(12 * 3600 * NS_PER_S)));
    EXPECT_EQ(noon.now_ns(), 0);
}

// A delay reads the count once for its start and then polls: the first repeat of a tick returns
// at once (so a delay that starts in the tick another one ended in loses nothing), the next
// repeat sleeps until the tick changes.
TEST_F(TimerTest, ReadInTheSameTickWaitsForTheNext) {
    HeadlessConsole& midnight = start(0);
    EXPECT_EQ(pc_timer_ticks(), 0u);
    EXPECT_EQ(pc_timer_ticks(), 0u);
    EXPECT_EQ(midnight.now_ns(), 0);
    EXPECT_EQ(pc_timer_ticks(), 1u);
    EXPECT_EQ(midnight.now_ns(), bios_tick_start_ns(1));
    midnight.advance_ns(10 * NS_PER_S);  // a read in a later tick returns at once
    EXPECT_EQ(pc_timer_ticks(), 183u);
    EXPECT_EQ(midnight.now_ns(), bios_tick_start_ns(1) + 10 * NS_PER_S);
}

TEST_F(TimerTest, DelaysBackToBackLastTheirTicks) {
    HeadlessConsole& console = start(0);
    for (int delay = 0; delay < 5; ++delay) {
        const uint32_t target = pc_timer_ticks() + 1;
        while (pc_timer_ticks() < target) {}
    }
    EXPECT_EQ(console.now_ns(), bios_tick_start_ns(5));
}

TEST_F(TimerTest, DelayOf18TicksLastsAboutASecond) {
    HeadlessConsole& console = start(0);
    console.advance_ns(NS_PER_S / 3);
    const int64_t begin = console.now_ns();
    const uint32_t target = pc_timer_ticks() + 18;
    while (pc_timer_ticks() < target) {}
    const int64_t took = console.now_ns() - begin;
    EXPECT_GT(took, 18 * NS_PER_S / 19);  // 0.95 s, less the part of the first tick gone by
    EXPECT_LE(took, 18 * NS_PER_S * 65536 / 1'193'182 + 1);
}

TEST_F(TimerTest, WrapsAtMidnightLikeTheBios) {
    start(bios_tick_start_ns(TICKS_PER_DAY - 1));
    EXPECT_EQ(pc_timer_ticks(), 0x1800AFu);
    EXPECT_EQ(pc_timer_ticks(), 0x1800AFu);
    EXPECT_EQ(pc_timer_ticks(), 0u);
    EXPECT_EQ(pc_timer_ticks(), 0u);
    EXPECT_EQ(pc_timer_ticks(), 1u);
}

TEST_F(TimerTest, WaitingForATickPresentsFirst) {
    HeadlessConsole& console = start(0);
    pc_text_page(0)[0] = 'T';
    pc_timer_ticks();
    pc_timer_ticks();
    EXPECT_TRUE(console.frames().empty());  // a first read and its first repeat do not wait
    pc_timer_ticks();
    ASSERT_EQ(console.frames().size(), 1u);
    EXPECT_EQ(console.last_frame().char_at(0, 0), 'T');
}

}  // namespace
