// The machine's power-on state, its video services and what it presents.
#include "pc/machine.h"

#include <gtest/gtest.h>

#include "testing/headless_console.h"

namespace {

struct MachineTest : ::testing::Test {
    HeadlessConsole console;
    void SetUp() override { pc_machine_start(&console); }
    void TearDown() override { pc_machine_stop(); }
};

// Goes through the ports instead of the `dac` array, so the port protocol is tested too. One index
// write serves three reads, as the data port hands out red, green and blue in turn.
std::array<uint8_t, 3> read_dac(uint8_t index) {
    pc_out(PORT_DAC_READ_INDEX, index);
    std::array<uint8_t, 3> rgb{};
    for (auto& c : rgb) c = pc_in(PORT_DAC_DATA);
    return rgb;
}

TEST_F(MachineTest, PowersOnWithBlankPagesAndTheUnderlineCursor) {
    for (int page = 0; page < PC_PAGE_COUNT; ++page) {
        const uint8_t* p = pc_text_page(page);
        // Covers the whole 4096-byte stride, including the 96 bytes after the 4000 that are shown.
        for (int i = 0; i < PC_PAGE_STRIDE; i += 2) {
            ASSERT_EQ(p[i], 0x20) << "page " << page << " byte " << i;
            ASSERT_EQ(p[i + 1], 0x07) << "page " << page << " byte " << i + 1;
        }
        const PcCursorInfo c = pc_video_read_cursor(page);
        EXPECT_EQ(c.row, 0);
        EXPECT_EQ(c.column, 0);
        EXPECT_EQ(c.start_line, 6);
        EXPECT_EQ(c.end_line, 7);
    }
    EXPECT_EQ(pc_machine().active_page, 0);
    EXPECT_TRUE(pc_machine().blink);
    EXPECT_FALSE(pc_kbd_check(nullptr));
}

// The 16 text colours at power-on: DAC register, its 6-bit value, and the 8-bit colour shown.
struct TextColour {
    int colour;
    // The attribute palette's entry, which is not always the colour's own number: 6 goes to 14h
    // and 8 to 38h.
    uint8_t dac_register;
    std::array<uint8_t, 3> dac;
    // The value after dac_to_8bit: 2Ah is 42, and (42 * 255 + 31) / 63 = 170 = AAh.
    Rgb shown;
};
constexpr TextColour POWER_ON_COLOURS[] = {
    {0, 0x00, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}},  {1, 0x01, {0x00, 0x00, 0x2A}, {0x00, 0x00, 0xAA}},
    {2, 0x02, {0x00, 0x2A, 0x00}, {0x00, 0xAA, 0x00}},  {3, 0x03, {0x00, 0x2A, 0x2A}, {0x00, 0xAA, 0xAA}},
    {4, 0x04, {0x2A, 0x00, 0x00}, {0xAA, 0x00, 0x00}},  {5, 0x05, {0x2A, 0x00, 0x2A}, {0xAA, 0x00, 0xAA}},
    {6, 0x14, {0x2A, 0x15, 0x00}, {0xAA, 0x55, 0x00}},  {7, 0x07, {0x2A, 0x2A, 0x2A}, {0xAA, 0xAA, 0xAA}},
    {8, 0x38, {0x15, 0x15, 0x15}, {0x55, 0x55, 0x55}},  {9, 0x39, {0x15, 0x15, 0x3F}, {0x55, 0x55, 0xFF}},
    {10, 0x3A, {0x15, 0x3F, 0x15}, {0x55, 0xFF, 0x55}}, {11, 0x3B, {0x15, 0x3F, 0x3F}, {0x55, 0xFF, 0xFF}},
    {12, 0x3C, {0x3F, 0x15, 0x15}, {0xFF, 0x55, 0x55}}, {13, 0x3D, {0x3F, 0x15, 0x3F}, {0xFF, 0x55, 0xFF}},
    {14, 0x3E, {0x3F, 0x3F, 0x15}, {0xFF, 0xFF, 0x55}}, {15, 0x3F, {0x3F, 0x3F, 0x3F}, {0xFF, 0xFF, 0xFF}},
};

// Follows each colour through both steps, from palette entry to DAC register to displayed value,
// so a failure shows which step broke.
TEST_F(MachineTest, TextColoursAtPowerOnAreTheStandardVgaOnes) {
    const Frame frame = pc_current_frame();
    for (const TextColour& c : POWER_ON_COLOURS) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(pc_machine().attribute_palette[c.colour], c.dac_register);
        EXPECT_EQ(read_dac(c.dac_register), c.dac);
        EXPECT_EQ(frame.colours[c.colour], c.shown);
    }
}

TEST_F(MachineTest, DacHoldsTheEgaColoursThenBlack) {
    EXPECT_EQ(read_dac(6), (std::array<uint8_t, 3>{0x2A, 0x2A, 0x00}));  // only palette writes reach it
    // In an EGA colour number, bits 0-2 add 2Ah to blue, green and red, and bits 3-5 add 15h to
    // the same three. 10h is thus a dim green alone, and 2Dh (bits 0, 2, 3 and 5) full blue and
    // red.
    EXPECT_EQ(read_dac(0x10), (std::array<uint8_t, 3>{0x00, 0x15, 0x00}));
    EXPECT_EQ(read_dac(0x2D), (std::array<uint8_t, 3>{0x3F, 0x00, 0x3F}));
    for (int i = 64; i < 256; ++i) ASSERT_EQ(read_dac(static_cast<uint8_t>(i)), (std::array<uint8_t, 3>{})) << i;
    // An index outside 0-255 gives black instead of failing.
    EXPECT_EQ(vga_power_on_dac(-1), (std::array<uint8_t, 3>{}));
    EXPECT_EQ(vga_power_on_dac(256), (std::array<uint8_t, 3>{}));
}

TEST_F(MachineTest, DacValuesShowScaledToEightBits) {
    EXPECT_EQ(dac_to_8bit(0), 0);
    EXPECT_EQ(dac_to_8bit(0x15), 85);
    EXPECT_EQ(dac_to_8bit(0x2A), 170);
    EXPECT_EQ(dac_to_8bit(63), 255);
    // Strictly rising, so no two of the 64 levels merge into one on the display.
    for (int v = 1; v < 64; ++v) EXPECT_GT(dac_to_8bit(v), dac_to_8bit(v - 1)) << v;
}

// Disturbs text, cursor, page, blink, DAC and keyboard first, each away from its power-on value,
// so that a field the restart forgot would show.
TEST_F(MachineTest, StartingAgainRestoresThePowerOnState) {
    pc_text_page(2)[10] = 'X';
    pc_video_set_cursor_shape(3, 0);
    pc_video_set_cursor_position(1, 5, 9);
    pc_video_select_page(3);
    pc_video_set_blink(0);
    pc_out(PORT_DAC_WRITE_INDEX, 7);
    for (int i = 0; i < 3; ++i) pc_out(PORT_DAC_DATA, 0);
    console.push_text("q");
    // Proves that the key had arrived before the restart; without this the later check for an
    // empty keyboard would mean little.
    ASSERT_TRUE(pc_kbd_check(nullptr));

    HeadlessConsole second;
    pc_machine_start(&second);
    EXPECT_EQ(pc_text_page(2)[10], 0x20);
    EXPECT_EQ(pc_video_read_cursor(1).row, 0);
    EXPECT_EQ(pc_video_read_cursor(0).start_line, 6);
    EXPECT_EQ(pc_machine().active_page, 0);
    EXPECT_TRUE(pc_machine().blink);
    EXPECT_EQ(read_dac(7), (std::array<uint8_t, 3>{0x2A, 0x2A, 0x2A}));
    EXPECT_FALSE(pc_kbd_check(nullptr));
    // Attaching presents nothing by itself; the first frame comes with the first present.
    EXPECT_TRUE(second.frames().empty());
    // Done while `second` still exists, so that TearDown's final present goes to the fixture's
    // console.
    pc_machine_start(&console);
}

TEST_F(MachineTest, AConsoleGoingAwayDetachesItself) {
    {
        // Destroyed at the end of this block while still attached, with no call to
        // pc_machine_stop.
        HeadlessConsole brief;
        pc_machine_start(&brief);
    }
    pc_text_page(0)[0] = 'G';
    pc_present();  // reaches no destroyed console
    // `brief` had replaced this console, so the present above went to the detached one.
    EXPECT_TRUE(console.frames().empty());
    pc_machine_start(&console);
}

TEST_F(MachineTest, PagesLie4096BytesApart) {
    for (int page = 0; page < PC_PAGE_COUNT; ++page)
        EXPECT_EQ(pc_text_page(page), pc_machine().text_memory.data() + page * 4096);
    EXPECT_EQ(pc_text_page(4), pc_text_page(0));  // no memory outside the four pages
    EXPECT_EQ(pc_text_page(-1), pc_text_page(0));
}

TEST_F(MachineTest, CursorShapeIsKeptAsGivenOnEveryPage) {
    pc_video_set_cursor_shape(3, 0);
    for (int page = 0; page < PC_PAGE_COUNT; ++page) {
        EXPECT_EQ(pc_video_read_cursor(page).start_line, 3);
        EXPECT_EQ(pc_video_read_cursor(page).end_line, 0);
    }
    EXPECT_FALSE(pc_current_frame().cursor_visible());
    pc_video_set_cursor_shape(1, 8);
    EXPECT_TRUE(pc_current_frame().cursor_visible());
    EXPECT_TRUE(pc_current_frame().cursor_is_block());
    pc_video_set_cursor_shape(7, 8);
    EXPECT_FALSE(pc_current_frame().cursor_is_block());
}

TEST_F(MachineTest, CursorPositionsArePerPage) {
    pc_video_set_cursor_position(0, 24, 79);
    pc_video_set_cursor_position(2, 3, 4);
    pc_video_set_cursor_position(4, 9, 9);  // no such page: ignored
    EXPECT_EQ(pc_video_read_cursor(0).row, 24);
    EXPECT_EQ(pc_video_read_cursor(0).column, 79);
    EXPECT_EQ(pc_video_read_cursor(2).row, 3);
    EXPECT_EQ(pc_video_read_cursor(2).column, 4);
    EXPECT_EQ(pc_video_read_cursor(1).row, 0);
    // Page 0 has its cursor on row 24, so a 0 here shows that an unknown page does not fall back
    // to page 0, as pc_text_page does.
    EXPECT_EQ(pc_video_read_cursor(4).row, 0);
}

TEST_F(MachineTest, SelectPageAndBlinkIgnoreValuesTheyDoNotKnow) {
    pc_video_select_page(2);
    pc_video_select_page(4);
    EXPECT_EQ(pc_machine().active_page, 2);
    pc_video_set_blink(0);
    EXPECT_FALSE(pc_machine().blink);
    // Tried while blink is off, so that treating every nonzero value as on would be caught.
    pc_video_set_blink(7);
    EXPECT_FALSE(pc_machine().blink);
    pc_video_set_blink(1);
    EXPECT_TRUE(pc_machine().blink);
}

TEST_F(MachineTest, FrameShowsTheActivePageWithItsCursor) {
    pc_text_page(0)[0] = 'A';
    // Cell 80 * 24 + 79 = 1999 is the last one shown, at byte 3998; it catches a copy that stops
    // short.
    pc_text_page(1)[2 * (80 * 24 + 79)] = 'Z';
    pc_text_page(1)[2 * (80 * 24 + 79) + 1] = 0x1F;
    pc_video_set_cursor_position(0, 1, 1);
    pc_video_set_cursor_position(1, 12, 40);
    pc_video_select_page(1);
    pc_video_set_blink(0);

    const Frame f = pc_current_frame();
    // Page 0 holds 'A' in this cell, so a blank proves that the frame came from page 1.
    EXPECT_EQ(f.char_at(0, 0), 0x20);
    EXPECT_EQ(f.char_at(79, 24), 'Z');
    EXPECT_EQ(f.attr_at(79, 24), 0x1F);
    EXPECT_EQ(f.cursor_row, 12);
    EXPECT_EQ(f.cursor_column, 40);
    EXPECT_FALSE(f.blink);
}

TEST_F(MachineTest, FrameColoursFollowTheDacThroughTheAttributePalette) {
    pc_out(PORT_DAC_WRITE_INDEX, 20);  // colour 6 shows through register 20, not 6
    for (uint8_t v : {63, 0, 21}) pc_out(PORT_DAC_DATA, v);
    // Register 6 is made black, so a frame that looked colours up by their own number would give
    // black instead of 255, 0, 85.
    pc_out(PORT_DAC_WRITE_INDEX, 6);
    for (int i = 0; i < 3; ++i) pc_out(PORT_DAC_DATA, 0);
    EXPECT_EQ(pc_current_frame().colours[6], (Rgb{255, 0, 85}));
}

TEST_F(MachineTest, PresentsOnlyWhenThePictureChanged) {
    // The first present goes out even though nothing was changed, because no picture has been
    // shown yet; the second finds the same frame and is dropped.
    pc_present();
    pc_present();
    ASSERT_EQ(console.frames().size(), 1u);
    pc_text_page(0)[0] = 'x';
    pc_present();
    pc_present();
    ASSERT_EQ(console.frames().size(), 2u);
    EXPECT_EQ(console.last_frame().char_at(0, 0), 'x');
    pc_text_page(3)[0] = 'y';  // not on view
    pc_present();
    EXPECT_EQ(console.frames().size(), 2u);
    // The cursor is part of the compared frame, so moving it is a change even when no cell
    // differs.
    pc_video_set_cursor_position(0, 0, 1);
    pc_present();
    EXPECT_EQ(console.frames().size(), 3u);
}

TEST_F(MachineTest, StopPresentsTheFinalPictureOnceAndDetaches) {
    pc_present();
    pc_text_page(0)[0] = 'E';
    // Stop presents before it detaches; in the other order the 'E' would go to the detached
    // console and be lost.
    pc_machine_stop();
    ASSERT_EQ(console.frames().size(), 2u);
    EXPECT_EQ(console.last_frame().char_at(0, 0), 'E');
    pc_present();  // detached: this console hears no more
    // Stopping twice is allowed: the second call has no console attached and presents to the
    // detached one.
    pc_machine_stop();
    EXPECT_EQ(console.frames().size(), 2u);
    pc_machine_start(&console);
}

TEST_F(MachineTest, StopPresentsAPictureNeverShownBefore) {
    // With no earlier present, `presented_once` is still false, so even an untouched blank screen
    // is shown.
    pc_machine_stop();
    EXPECT_EQ(console.frames().size(), 1u);
    pc_machine_start(&console);
}

}  // namespace
