// The retrace wait and the tick delay, on the headless console's virtual clock.
#include <gtest/gtest.h>

#include "pc/bios_timer.h"
#include "pc/vga.h"
#include "screen/screen_test_support.h"
#include "screen/waits.h"

namespace {

using namespace screen_test;

constexpr int64_t NS_PER_S = 1'000'000'000;

class WaitTest : public ScreenFixture {
protected:
    // Holds only on the exact nanosecond at which a retrace phase begins, so a wait that returned
    // late within the retrace would fail.
    bool at_retrace_start() {
        const int64_t now = console.now_ns();
        const int64_t phase = vga_phase_at_ns(now);
        return vga_phase_is_retrace(phase) && vga_phase_start_ns(phase) == now;
    }
    int64_t ticks_now() { return bios_ticks_unwrapped(console.midnight_offset_ns() + console.now_ns()); }
};

TEST_F(WaitTest, RetraceWaitReturnsAtTheStartOfARetrace) {
    retrace_wait(s);
    EXPECT_TRUE(at_retrace_start());
    EXPECT_EQ(vga_phase_at_ns(console.now_ns()), 1);  // the first retrace after power-on
}

TEST_F(WaitTest, RetraceWaitDuringARetraceWaitsForTheNextOne) {
    retrace_wait(s);
    const int64_t first = vga_phase_at_ns(console.now_ns());
    console.advance_ns(20'000);  // still inside the retrace, which lasts about 64 us
    ASSERT_EQ(vga_phase_at_ns(console.now_ns()), first);
    retrace_wait(s);
    EXPECT_TRUE(at_retrace_start());
    // Display and retrace phases alternate, so first + 1 is the display phase between the two
    // retraces; a wait that did not let the current retrace pass would still be at first.
    EXPECT_EQ(vga_phase_at_ns(console.now_ns()), first + 2);
}

TEST_F(WaitTest, SuccessiveRetraceWaitsAreOneFrameApart) {
    retrace_wait(s);
    const int64_t first = console.now_ns();
    for (int i = 0; i < 10; ++i) retrace_wait(s);
    // Multiplying before dividing loses the fraction of a nanosecond once, not ten times; the
    // tolerance of 10 ns takes up the rounding.
    EXPECT_NEAR(console.now_ns() - first, 10 * VGA_FRAME_PS / 1000, 10);  // NOLINT(bugprone-integer-division): whole ns
}

int g_calls = 0;
void count_call() { ++g_calls; }

TEST_F(WaitTest, NoDelayForZeroOrFewerTicks) {
    for (int16_t ticks : {int16_t{0}, int16_t{-1}, int16_t{-32768}}) {
        g_calls = 0;
        const int64_t before = console.now_ns();
        timer_delay(s, ticks, count_call);
        EXPECT_EQ(console.now_ns(), before) << ticks;
        EXPECT_EQ(g_calls, 0) << ticks;
    }
}

TEST_F(WaitTest, EighteenTicksLastAboutOneSecond) {
    const int64_t start_tick = ticks_now();
    const int64_t before = console.now_ns();
    timer_delay(s, 18, nullptr);
    EXPECT_EQ(ticks_now(), start_tick + 18);
    const int64_t elapsed = console.now_ns() - before;
    // The delay can start anywhere within a tick, so it lasts between 17 and 18 ticks; at about
    // 18.2 ticks a second that is 0.934 to 0.989 s.
    EXPECT_GT(elapsed, NS_PER_S * 93 / 100);
    EXPECT_LE(elapsed, NS_PER_S);
}

TEST_F(WaitTest, TheFunctionIsCalledOnlyWhileWaiting) {
    g_calls = 0;
    timer_delay(s, 3, count_call);
    // The function runs after each poll that falls short of the target, so a wait of 3 ticks makes
    // at least one call.
    EXPECT_GE(g_calls, 1);
    EXPECT_LE(g_calls, 6);  // the emulated count is polled about twice a tick
}

// Builds its own console because the time of day has to be chosen before the machine starts.
class MidnightTest : public ::testing::Test {
protected:
    // Half a second before the BIOS count goes back to 0.
    HeadlessConsole console{bios_tick_start_ns(TICKS_PER_DAY) - NS_PER_S / 2};
    TextScreen screen;
    void SetUp() override {
        pc_machine_start(&console);
        ASSERT_NE(screen_construct(&screen), nullptr);
    }
    void TearDown() override {
        screen_destroy(&screen, 0);
        pc_machine_stop();
    }
};

TEST_F(MidnightTest, ADelayAcrossMidnightStillEnds) {
    const uint32_t before_midnight = pc_timer_ticks();
    // Half a second is about 9 ticks, so a target 18 ticks on lies beyond midnight; otherwise the
    // wrap would go untested.
    ASSERT_GT(before_midnight + 18, TICKS_PER_DAY);
    timer_delay(&screen, 18, nullptr);
    EXPECT_LT(pc_timer_ticks(), 20u);  // the count has wrapped, and the wait ended
    EXPECT_LT(console.now_ns(), 2 * NS_PER_S);
}

}  // namespace
