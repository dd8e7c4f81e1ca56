// The VGA's DAC port protocol and the timing of the vertical-retrace bit.
#include "pc/vga.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "testing/headless_console.h"

namespace {

using Rgb6 = std::array<uint8_t, 3>;

// Each test starts a fresh machine on its own console, so the DAC holds its power-on colours and
// the first status read has no earlier phase to wait past. TearDown stops the machine while the
// console it was given still exists.
struct VgaTest : ::testing::Test {
    HeadlessConsole console;
    void SetUp() override { pc_machine_start(&console); }
    void TearDown() override { pc_machine_stop(); }
};

// Writing the index also sets the component count to zero, so the three values land as red, green
// and blue even if an earlier triple was left unfinished.
void write_dac(uint8_t index, Rgb6 rgb) {
    pc_out(PORT_DAC_WRITE_INDEX, index);
    for (uint8_t c : rgb) pc_out(PORT_DAC_DATA, c);
}

// Sets no index: it goes on from wherever the read index stands, which moves to the next register
// after the third component.
Rgb6 read_next() {
    Rgb6 rgb{};
    for (auto& c : rgb) c = pc_in(PORT_DAC_DATA);
    return rgb;
}

Rgb6 read_dac(uint8_t index) {
    pc_out(PORT_DAC_READ_INDEX, index);
    return read_next();
}

// The text library's wait: let a retrace under way pass, then wait for the next to begin.
void retrace_wait() {
    // Neither loop spins, because a read in a phase already seen sleeps until the next one. The
    // read that ends the first loop has used up a display phase, so the next read gives the
    // retrace after it.
    while (pc_in(PORT_INPUT_STATUS) & STATUS_VERTICAL_RETRACE) {}
    while (!(pc_in(PORT_INPUT_STATUS) & STATUS_VERTICAL_RETRACE)) {}
}

// The first whole nanosecond of retrace k, and of the display interval after it.
int64_t retrace_start_ns(int64_t k) { return (VGA_RETRACE_START_LINE * VGA_LINE_PS + k * VGA_FRAME_PS + 999) / 1000; }
// Rounds up to a whole nanosecond as vga_phase_start_ns does, so the exact comparisons with the
// console's clock hold.
int64_t retrace_end_ns(int64_t k) {
    return ((VGA_RETRACE_START_LINE + VGA_RETRACE_LINES) * VGA_LINE_PS + k * VGA_FRAME_PS + 999) / 1000;
}

TEST_F(VgaTest, DacRegisterTakesThreeTransfersAndReadsBack) {
    write_dac(9, {1, 2, 3});
    EXPECT_EQ(read_dac(9), (Rgb6{1, 2, 3}));
    EXPECT_EQ(read_dac(10), vga_power_on_dac(10));  // the neighbour is untouched
}

TEST_F(VgaTest, DacKeepsSixBitsOfEachComponent) {
    // Masked with 0x3F, 0xFF and 0x7F both become 63, while 0x40 has only a bit above the six and
    // becomes 0.
    write_dac(1, {0xFF, 0x40, 0x7F});
    EXPECT_EQ(read_dac(1), (Rgb6{63, 0, 63}));
}

TEST_F(VgaTest, DacIndexAdvancesAfterBlueAndWrapsAt256) {
    pc_out(PORT_DAC_WRITE_INDEX, 255);
    for (uint8_t v : {10, 11, 12, 20, 21, 22}) pc_out(PORT_DAC_DATA, v);
    EXPECT_EQ(read_dac(255), (Rgb6{10, 11, 12}));
    EXPECT_EQ(read_dac(0), (Rgb6{20, 21, 22}));

    pc_out(PORT_DAC_READ_INDEX, 255);
    EXPECT_EQ(read_next(), (Rgb6{10, 11, 12}));
    EXPECT_EQ(read_next(), (Rgb6{20, 21, 22}));
    // The third triple comes from register 1, which the six writes never reached: they filled 255
    // and then 0.
    EXPECT_EQ(read_next(), vga_power_on_dac(1));
}

TEST_F(VgaTest, DacRegisterChangesOnlyWhenBlueArrives) {
    pc_out(PORT_DAC_WRITE_INDEX, 7);
    pc_out(PORT_DAC_DATA, 0);
    pc_out(PORT_DAC_DATA, 0);
    // Text colour 7 shows DAC register 7, whose power-on components are 0x2A, or 0xAA in 8 bits.
    // The two zeros are still only in the latch.
    EXPECT_EQ(pc_current_frame().colours[7], (Rgb{0xAA, 0xAA, 0xAA}));
    pc_out(PORT_DAC_DATA, 0);
    EXPECT_EQ(pc_current_frame().colours[7], (Rgb{0, 0, 0}));
}

TEST_F(VgaTest, NewIndexRestartsTheComponentCount) {
    pc_out(PORT_DAC_WRITE_INDEX, 3);
    pc_out(PORT_DAC_DATA, 50);  // abandoned after red
    // The new index puts the count back to red, so 5 overwrites the 50 left in the latch and
    // register 3 is never stored.
    write_dac(4, {5, 6, 7});
    EXPECT_EQ(read_dac(3), vga_power_on_dac(3));
    EXPECT_EQ(read_dac(4), (Rgb6{5, 6, 7}));

    pc_out(PORT_DAC_READ_INDEX, 4);
    EXPECT_EQ(pc_in(PORT_DAC_DATA), 5);
    EXPECT_EQ(read_dac(4), (Rgb6{5, 6, 7}));
}

TEST_F(VgaTest, OtherPortsReadFFAndIgnoreWrites) {
    EXPECT_EQ(pc_in(0x3C0), 0xFF);
    EXPECT_EQ(pc_in(0x60), 0xFF);
    pc_out(0x3C0, 0);
    pc_out(0x3D4, 0x0A);
    EXPECT_EQ(pc_current_frame(), pc_current_frame());
    EXPECT_EQ(pc_machine().attribute_palette, VGA_DEFAULT_TEXT_PALETTE);
}

TEST_F(VgaTest, DacStateTellsReadFromWriteMode) {
    pc_out(PORT_DAC_READ_INDEX, 0);
    EXPECT_EQ(pc_in(PORT_DAC_READ_INDEX) & 3, 3);
    pc_out(PORT_DAC_WRITE_INDEX, 0x21);
    EXPECT_EQ(pc_in(PORT_DAC_READ_INDEX) & 3, 0);
    EXPECT_EQ(pc_in(PORT_DAC_WRITE_INDEX), 0x21);
}

// Phase boundaries: the nanosecond before a retrace, its first, its last, and the first after.
TEST(VgaPhase, RetraceBitFollowsTheFrameTiming) {
    struct Case {
        int64_t ns;
        bool retrace;
    };
    const Case cases[] = {
        {0, false},
        {retrace_start_ns(0) - 1, false},
        {retrace_start_ns(0), true},
        {retrace_end_ns(0) - 1, true},
        {retrace_end_ns(0), false},
        {retrace_start_ns(1) - 1, false},
        {retrace_start_ns(1), true},
        {retrace_start_ns(70'000) + 1, true},  // about 1000 s on: no drift
        {retrace_end_ns(70'000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ns);
        const int64_t phase = vga_phase_at_ns(c.ns);
        EXPECT_EQ(vga_phase_is_retrace(phase), c.retrace);
        EXPECT_EQ((vga_status_in_phase(phase) & STATUS_VERTICAL_RETRACE) != 0, c.retrace);
        // Ties the two conversions together: the time must lie from the start of its own phase up
        // to, but not including, the start of the next.
        EXPECT_LE(vga_phase_start_ns(phase), c.ns);
        EXPECT_GT(vga_phase_start_ns(phase + 1), c.ns);
    }
}

TEST(VgaPhase, FrameIsAbout14Milliseconds) {
    EXPECT_EQ(VGA_FRAME_PS, 14'268'123'093);                     // 70.087 Hz
    // Both ends are rounded up separately, so their difference can be up to a nanosecond off the
    // exact length.
    EXPECT_EQ(retrace_end_ns(0) - retrace_start_ns(0), 63'555);  // two lines, 63.56 us
}

TEST_F(VgaTest, RetraceWaitReturnsAtTheStartOfTheNextRetrace) {
    retrace_wait();
    EXPECT_EQ(console.now_ns(), retrace_start_ns(0));
    EXPECT_TRUE(vga_phase_is_retrace(vga_phase_at_ns(console.now_ns())));
    // Reading again within the same retrace waits for it to end: a poll never sees one value twice.
    EXPECT_FALSE(pc_in(PORT_INPUT_STATUS) & STATUS_VERTICAL_RETRACE);
    EXPECT_EQ(console.now_ns(), retrace_end_ns(0));
}

TEST_F(VgaTest, RetraceWaitDuringARetraceLetsItPass) {
    // 10 us into retrace 2 is phase 5. The first read returns it at once, the next sleeps to phase
    // 6, and the second loop ends at phase 7, retrace 3.
    console.advance_ns(retrace_start_ns(2) + 10'000);
    retrace_wait();
    EXPECT_EQ(console.now_ns(), retrace_start_ns(3));
}

TEST_F(VgaTest, RetraceWaitJustAfterOneWaitsAWholeFrame) {
    retrace_wait();
    retrace_wait();
    EXPECT_EQ(console.now_ns(), retrace_start_ns(1));
}

TEST_F(VgaTest, SixtyThreeRetraceWaitsCostSixtyThreeFrames) {
    retrace_wait();
    // The wait before the loop lands on retrace 0, so each of these 63 covers exactly one frame.
    for (int i = 0; i < 63; ++i) retrace_wait();
    EXPECT_EQ(console.now_ns(), retrace_start_ns(63));
}

TEST_F(VgaTest, PollingSeesEachPhaseOnceAtItsStart) {
    std::vector<std::pair<uint8_t, int64_t>> seen;
    for (int i = 0; i < 5; ++i) {
        const uint8_t status = pc_in(PORT_INPUT_STATUS) & STATUS_VERTICAL_RETRACE;
        seen.emplace_back(status, console.now_ns());
    }
    const std::vector<std::pair<uint8_t, int64_t>> expected = {
        {0, 0},
        {STATUS_VERTICAL_RETRACE, retrace_start_ns(0)},
        {0, retrace_end_ns(0)},
        {STATUS_VERTICAL_RETRACE, retrace_start_ns(1)},
        {0, retrace_end_ns(1)},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(VgaTest, AWaitPresentsWhatWasWrittenBeforeIt) {
    pc_text_page(0)[0] = 'W';
    retrace_wait();
    // Only one read in this wait sleeps, the one from phase 0 to phase 1, and it presents before
    // sleeping; hence a single frame, stamped 0. The assertion also guards the indexing below.
    ASSERT_EQ(console.frames().size(), 1u);
    EXPECT_EQ(console.last_frame().char_at(0, 0), 'W');
    EXPECT_EQ(console.frames()[0].at_ns, 0);
}

TEST_F(VgaTest, FadeStepsAreOneFrameEach) {
    // A fade of colour 7 to black, one step per retrace: one recorded frame per step.
    for (int v = 0x2A - 1; v >= 0; --v) {
        retrace_wait();
        write_dac(7, {static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v)});
    }
    // The last step, black, has no wait after it to present it. The count is then the untouched
    // screen from the first wait plus 42 steps, 0x29 down to 0.
    pc_present();
    ASSERT_EQ(console.frames().size(), 1u + 0x2A);
    EXPECT_EQ(console.frames()[1].frame.colours[7], (Rgb{dac_to_8bit(0x29), dac_to_8bit(0x29), dac_to_8bit(0x29)}));
    EXPECT_EQ(console.frames()[1].at_ns, retrace_start_ns(0));  // shown at the wait after the write
    EXPECT_EQ(console.last_frame().colours[7], (Rgb{0, 0, 0}));
}

// A console whose sleeps wake long after the deadline, as a busy real machine's may.
class LateConsole final : public Console {
public:
    int64_t now_ns() override { return now_; }
    int64_t midnight_offset_ns() override { return 0; }
    // Half a millisecond late is well past a retrace of about 64 us, so the clock is already in
    // the next display interval on waking. The maximum keeps time from running backwards.
    void sleep_until_ns(int64_t deadline_ns) override { now_ = std::max(now_, deadline_ns + 500'000); }
    void present(const Frame&) override {}
    void read_input(std::deque<PcInput>&, bool) override {}

private:
    int64_t now_ = 0;
};

TEST(VgaLateConsole, RetraceWaitStillSeesTheShortRetrace) {
    LateConsole late;
    pc_machine_start(&late);
    for (int i = 0; i < 3; ++i) retrace_wait();  // would never end if late wakes skipped retraces
    // Each wait ends about 0.5 ms after the start of retrace 0, 1 and 2 in turn, so a bound at
    // retrace 3 shows that none was missed.
    EXPECT_LT(late.now_ns(), retrace_start_ns(3));
    pc_machine_stop();
}

}  // namespace
