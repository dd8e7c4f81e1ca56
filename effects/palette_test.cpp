// The palette: which DAC registers the 16 text colours are read from and written to, the fade to
// black (its step count, colour 0, the caller's snapshot) and the cross-fade's step count.
#include "effects/palette.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pc/bios_timer.h"
#include "pc/vga.h"
#include "screen/screen_test_support.h"

namespace {

using namespace screen_test;

using Rgb3 = std::array<uint8_t, 3>;

Rgb3 dac(int reg) { return pc_machine().dac[reg]; }
void set_dac(int reg, Rgb3 rgb) { pc_machine().dac[reg] = rgb; }

PaletteSnapshot filled(uint8_t value) {
    PaletteSnapshot p;
    p.rgb.fill(value);
    return p;
}

class PaletteTest : public ScreenFixture {
protected:
    int64_t ticks_now() { return bios_ticks_unwrapped(console.midnight_offset_ns() + console.now_ns()); }
    // The 17 registers the text colours use, as a snapshot would hold them (6 from 20).
    bool text_registers_equal(const PaletteSnapshot& p, bool register_6_too = true) {
        constexpr std::array<int, 16> regs = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
        for (int i = 0; i < 16; ++i) {
            const Rgb3 want = {p.rgb[3 * i], p.rgb[3 * i + 1], p.rgb[3 * i + 2]};
            if (dac(regs[i]) != want) return false;
            if (i == 6 && register_6_too && dac(6) != want) return false;
        }
        return true;
    }
};

TEST_F(PaletteTest, RegisterAccessUsesTheIndexThenThreeTransfers) {
    const uint8_t green[3] = {1, 2, 3};
    palette_write_register(s, 100, green);
    EXPECT_EQ(dac(100), (Rgb3{1, 2, 3}));
    EXPECT_EQ(dac(101), vga_power_on_dac(101));
    uint8_t back[3];
    palette_read_register(s, 100, back);
    EXPECT_EQ((Rgb3{back[0], back[1], back[2]}), (Rgb3{1, 2, 3}));
}

TEST_F(PaletteTest, ReadTakesColourSixFromRegister20) {
    set_dac(6, {1, 1, 1});
    set_dac(20, {42, 21, 0});
    set_dac(56, {9, 8, 7});
    PaletteSnapshot p;
    palette_read(s, &p);
    EXPECT_EQ(p.rgb[18], 42);
    EXPECT_EQ(p.rgb[19], 21);
    EXPECT_EQ(p.rgb[20], 0);
    EXPECT_EQ(p.rgb[24], 9);   // entry 8 from register 56
    EXPECT_EQ(p.rgb[45], 63);  // entry 15 from register 63: white
    EXPECT_TRUE(text_registers_equal(p, false));
}

TEST_F(PaletteTest, WriteSendsColourSixToRegisters6And20) {
    PaletteSnapshot p;
    for (size_t i = 0; i < p.rgb.size(); ++i) p.rgb[i] = static_cast<uint8_t>(i);
    palette_write(s, &p);
    EXPECT_EQ(dac(6), (Rgb3{18, 19, 20}));
    EXPECT_EQ(dac(20), (Rgb3{18, 19, 20}));
    EXPECT_TRUE(text_registers_equal(p));
    EXPECT_EQ(dac(8), vga_power_on_dac(8));  // registers outside the text palette stay
    PaletteSnapshot back;
    palette_read(s, &back);
    EXPECT_EQ(back, p);
}

TEST_F(PaletteTest, FadingTheDefaultPaletteTakes63RetraceSteps) {
    PaletteSnapshot snapshot;
    palette_read(s, &snapshot);
    const PaletteSnapshot copy = snapshot;

    palette_fade_to_black(s, &snapshot, 1);
    // The 63rd retrace since power-on has just begun: retrace k is phase 2k + 1.
    EXPECT_EQ(vga_phase_at_ns(console.now_ns()), 2 * 62 + 1);
    EXPECT_EQ(vga_phase_start_ns(2 * 62 + 1), console.now_ns());
    EXPECT_TRUE(text_registers_equal(filled(0)));
    EXPECT_EQ(snapshot, copy);

    // One picture per step: the starting colours, then 63 steps, each one unit darker.
    pc_present();
    const auto& frames = console.frames();
    ASSERT_EQ(frames.size(), 64u);
    EXPECT_EQ(frames[0].frame.colours[15], (Rgb{255, 255, 255}));
    const uint8_t v62 = dac_to_8bit(62);
    EXPECT_EQ(frames[1].frame.colours[15], (Rgb{v62, v62, v62}));
    for (const RecordedFrame& f : frames) {
        if (&f == &frames[0]) continue;
        EXPECT_EQ(f.frame.colours[0], (Rgb{0, 0, 0}));
    }
    EXPECT_EQ(frames.back().frame.colours[15], (Rgb{0, 0, 0}));

    palette_write(s, &snapshot);
    EXPECT_TRUE(text_registers_equal(copy));
}

TEST_F(PaletteTest, ColourZeroOfTheSnapshotIsNeverWritten) {
    PaletteSnapshot p = filled(1);
    p.rgb[0] = 50;
    p.rgb[1] = 40;
    p.rgb[2] = 30;
    p.rgb[47] = 2;
    palette_fade_to_black(s, &p, 0);
    EXPECT_EQ(dac(0), (Rgb3{0, 0, 0}));
    EXPECT_EQ(console.now_ns(), 0);  // no wait flag: no retrace waits
    EXPECT_TRUE(text_registers_equal(filled(0)));
}

TEST_F(PaletteTest, SnapshotsOfOnlyZeroAndOneGoBlackInOneStep) {
    PaletteSnapshot p = filled(1);
    p.rgb[10] = 0;
    palette_fade_to_black(s, &p, 1);
    EXPECT_EQ(vga_phase_at_ns(console.now_ns()), 1);  // the first retrace
    EXPECT_TRUE(text_registers_equal(filled(0)));
}

TEST_F(PaletteTest, TheLargestValueIsTheStepCount) {
    PaletteSnapshot p = filled(0);
    p.rgb[3 * 9 + 1] = 7;
    palette_fade_to_black(s, &p, 1);
    EXPECT_EQ(vga_phase_at_ns(console.now_ns()), 2 * 6 + 1);  // the 7th retrace
}

// A cross-fade step writes, then waits its delay: n steps of one tick last n ticks, as on a PC
// whose delays start right at a tick.
int64_t ticks_for_one_tick_steps(int steps) { return steps; }

TEST_F(PaletteTest, CrossFadeOfEqualSnapshotsIsOneStep) {
    const PaletteSnapshot p = filled(33);
    const int64_t start = ticks_now();
    palette_cross_fade(s, &p, &p, 1);
    EXPECT_EQ(ticks_now() - start, ticks_for_one_tick_steps(1));
    EXPECT_TRUE(text_registers_equal(p));
}

TEST_F(PaletteTest, CrossFadeTakesTheLargestDifferencePlusOneSteps) {
    PaletteSnapshot source = filled(10);
    PaletteSnapshot target = filled(20);
    source.rgb[3 * 12 + 2] = 60;  // entry 12 blue: 60 down to 20, a difference of 40
    target.rgb[3 * 4] = 0;        // entry 4 red: 10 down to 0
    source.rgb[0] = 63;           // entry 0 is not stepped: it takes the target's at once
    const PaletteSnapshot source_copy = source, target_copy = target;

    const int64_t start = ticks_now();
    palette_cross_fade(s, &source, &target, 1);
    EXPECT_EQ(ticks_now() - start, ticks_for_one_tick_steps(41));
    EXPECT_TRUE(text_registers_equal(target));
    EXPECT_EQ(source, source_copy);
    EXPECT_EQ(target, target_copy);

    // The first picture, shown during the first delay, has every colour one unit on and colour
    // 0 already at the target's; the next one is one unit further.
    const auto& frames = console.frames();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0].frame.colours[12].b, dac_to_8bit(59));
    EXPECT_EQ(frames[0].frame.colours[4].r, dac_to_8bit(9));
    EXPECT_EQ(frames[0].frame.colours[0], (Rgb{dac_to_8bit(20), dac_to_8bit(20), dac_to_8bit(20)}));
    EXPECT_EQ(frames[1].frame.colours[12].b, dac_to_8bit(58));
}

}  // namespace
