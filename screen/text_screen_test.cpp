// The TextScreen object: construction from the BIOS cursor, cursor arithmetic, character output,
// filling and scrolling, and that nothing lands outside the write target.
#include "screen/text_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "screen/pages.h"
#include "screen/screen_test_support.h"

namespace {

using namespace screen_test;

// Starts only the machine, so a test can place the BIOS cursor and colour before it builds a
// screen. Each test here must destroy its own screen before TearDown stops the machine.
class ConstructTest : public MachineFixture {};
// The screen `s` is already built on page 0 before the test body runs, and the fixture destroys it
// afterwards.
class TextScreenTest : public ScreenFixture {};

TEST_F(ConstructTest, TakesOverTheDosCursorAndTheColourUnderIt) {
    pc_video_set_cursor_position(0, 4, 9);
    // The BIOS call takes the row before the column, both 0-based, so row 4, column 9 is the cell
    // at 2 * (80 * 4 + 9) = 658. Its attribute is the odd byte after the character.
    pc_text_page(0)[658 + 1] = 0x1E;
    TextScreen screen;
    ASSERT_EQ(screen_construct(&screen), &screen);

    EXPECT_EQ(screen.cursor, 658);
    EXPECT_EQ(screen_where_x(&screen), 10);
    EXPECT_EQ(screen_where_y(&screen), 5);
    EXPECT_EQ(screen.attribute, 0x1E);
    // Construction ends in a goto with tracking on, which writes the BIOS cursor back. It must
    // land where it was found, so the 1-based and 0-based conversions have to cancel out.
    EXPECT_EQ(bios_cursor().row, 4);
    EXPECT_EQ(bios_cursor().column, 9);

    EXPECT_EQ(screen.target, 0);
    EXPECT_EQ(screen.target_is_page, 1);
    EXPECT_EQ(screen.track_hw_cursor, 1);
    EXPECT_EQ(screen.target_base, pc_text_page(0));
    EXPECT_EQ(screen.columns, 80);
    EXPECT_EQ(screen.rows, 25);
    EXPECT_EQ(screen.row_bytes, 160);
    EXPECT_EQ(screen.screen_bytes, SCREEN_BYTES);
    EXPECT_EQ(screen.page_cursor, (std::array<uint16_t, 4>{}));
    EXPECT_EQ(screen.mark, 0);
    EXPECT_EQ(screen.saved_attribute, 0);
    EXPECT_TRUE(screen.scratch && screen.scratch2 && screen.format_buffer && screen.offscreen);
    screen_destroy(&screen, 0);
}

TEST_F(ConstructTest, DestroyGivesBackEveryBufferAndLeavesTheDisplay) {
    TextScreen screen;
    ASSERT_EQ(screen_construct(&screen), &screen);
    screen_goto(&screen, 7, 3);
    // With the off-screen buffer as target, destroy has to move `target_base` back to page 0
    // before the buffers go.
    screen_select_target(&screen, TARGET_OFFSCREEN, 0);
    // Copied after the goto and the change of target, so the comparison below covers only what
    // destroy does.
    const auto before = pc_machine().text_memory;

    screen_destroy(&screen, 0);
    EXPECT_FALSE(screen.scratch || screen.scratch2 || screen.format_buffer || screen.offscreen);
    EXPECT_EQ(pc_machine().text_memory, before);
    EXPECT_EQ(bios_cursor().column, 6);
    // It no longer points into the buffer it gave back.
    EXPECT_EQ(screen.target_base, pc_text_page(0));
}

TEST_F(ConstructTest, HeapObjectIsReleasedWithBitZero) {
    // The sanitizer's leak check proves the object and its buffers are given back.
    TextScreen* heap = screen_construct(nullptr);
    ASSERT_NE(heap, nullptr);
    screen_store_char(heap, 'x');
    // Bit 0 asks destroy to delete the object itself, which is right only for one built with null
    // storage. The stack objects in the other tests pass 0.
    screen_destroy(heap, 1);
    screen_destroy(nullptr, 1);  // nothing happens
}

TEST_F(TextScreenTest, GotoAndWhereAreOneBased) {
    struct Case {
        uint8_t column, row;
        uint16_t cursor;
    };
    // The offset is 2 * (80 * (row - 1) + column - 1), so 80,25 gives 2 * (1920 + 79) = 3998. Row
    // 26 is a legal position, one past the screen, and must survive the round trip unclamped.
    for (const Case c : {Case{1, 1, 0}, Case{80, 1, 158}, Case{1, 2, 160}, Case{80, 25, 3998}, Case{1, 26, 4000}}) {
        screen_goto(s, c.column, c.row);
        EXPECT_EQ(s->cursor, c.cursor) << int(c.column) << "," << int(c.row);
        EXPECT_EQ(screen_where_x(s), c.column);
        EXPECT_EQ(screen_where_y(s), c.row);
    }
}

TEST_F(TextScreenTest, GotoOutsideTheScreenClamps) {
    // Column 0 is what a backspace at column 1 asks for; it stays at column 1.
    struct Case {
        uint8_t column, row;
        uint8_t x, y;
    };
    // Column and row clamp separately: columns to 1-80, rows to 1-26. Row 200 therefore becomes
    // 26, not 25.
    for (const Case c :
         {Case{0, 3, 1, 3}, Case{81, 3, 80, 3}, Case{255, 3, 80, 3}, Case{5, 0, 5, 1}, Case{5, 200, 5, 26}}) {
        screen_goto(s, c.column, c.row);
        EXPECT_EQ(screen_where_x(s), c.x) << int(c.column) << "," << int(c.row);
        EXPECT_EQ(screen_where_y(s), c.y) << int(c.column) << "," << int(c.row);
    }
}

TEST_F(TextScreenTest, GotoMovesTheBiosCursorOnlyWhenTracking) {
    screen_goto(s, 12, 7);
    EXPECT_EQ(bios_cursor().column, 11);
    EXPECT_EQ(bios_cursor().row, 6);
    s->track_hw_cursor = 0;
    screen_goto(s, 40, 20);
    // With tracking off, neither goto nor an explicit sync reaches the BIOS cursor, though the
    // screen's own cursor does move to 40,20. The sync after tracking returns picks up that
    // position.
    screen_sync_cursor(s);
    EXPECT_EQ(bios_cursor().column, 11);
    s->track_hw_cursor = 1;
    screen_sync_cursor(s);
    EXPECT_EQ(bios_cursor().column, 39);
    EXPECT_EQ(bios_cursor().row, 19);
}

TEST_F(TextScreenTest, ReadBiosCursorGivesOneBasedPositionAndShape) {
    pc_video_set_cursor_position(0, 10, 20);
    pc_video_set_cursor_shape(1, 8);
    uint8_t out[4];
    screen_read_bios_cursor(s, out);
    // The column comes first in `out`, the reverse of the order in which the BIOS call takes the
    // position.
    EXPECT_EQ(out[0], 21);
    EXPECT_EQ(out[1], 11);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[3], 8);
}

TEST_F(TextScreenTest, StoreAtTheLastCellLeavesTheCursorPastTheEndWithoutScrolling) {
    poke_text(0, 0, "top");
    s->attribute = 0x4E;
    screen_goto(s, 80, 25);
    screen_store_char(s, 'z');
    EXPECT_EQ(page_char(79, 24), 'z');
    EXPECT_EQ(page_attr(79, 24), 0x4E);
    // 3998 + 2 = 4000, which is cell 2000. 2000 / 80 = 25 with nothing left over, so it reads back
    // as column 1, row 26.
    EXPECT_EQ(s->cursor, 4000);
    EXPECT_EQ(screen_where_x(s), 1);
    EXPECT_EQ(screen_where_y(s), 26);
    EXPECT_EQ(page_row(0), "top");
    EXPECT_EQ(bios_cursor().column, 79);  // store_char leaves the BIOS cursor
}

TEST_F(TextScreenTest, StoresPastTheLastCellWriteNothing) {
    const auto before = pc_machine().text_memory;
    s->cursor = 4000;
    screen_store_char(s, 'X');
    screen_store_attr(s);
    // A goto yields even offsets only, so the test sets the field directly. The bounds test sees
    // 3999 + 2 = 4001, more than 4000, and drops both bytes.
    s->cursor = 3999;  // odd: the cell would straddle the end
    screen_store_char(s, 'X');
    EXPECT_EQ(pc_machine().text_memory, before);
    // In the off-screen buffer the sanitizer would see a store past its 4000 bytes.
    screen_select_target(s, TARGET_OFFSCREEN, 0);
    s->cursor = 4000;
    screen_store_char(s, 'X');
    screen_store_attr(s);
    EXPECT_EQ(screen_peek_byte(s, 4000), 0);
    // The end of the range is computed in 32 bits: 65535 + 1 is 65536 and fails the test. In 16
    // bits it would wrap to 0 and pass.
    EXPECT_EQ(screen_peek_byte(s, 65535), 0);
}

TEST_F(TextScreenTest, PutCharHandlesNewlineAndBackspaceAndMovesTheBiosCursor) {
    screen_goto(s, 5, 3);
    screen_put_char(s, 'a');
    screen_put_char(s, 'b');
    EXPECT_EQ(bios_cursor().column, 6);
    screen_put_char(s, 8);
    // The two letters left the cursor at column 7, and backspace is only a goto one column to the
    // left.
    EXPECT_EQ(screen_where_x(s), 6);
    EXPECT_EQ(page_text(4, 2, 2), "ab");  // nothing erased
    EXPECT_EQ(bios_cursor().column, 5);
    screen_put_char(s, 10);
    EXPECT_EQ(screen_where_x(s), 1);
    EXPECT_EQ(screen_where_y(s), 4);
    EXPECT_EQ(bios_cursor().row, 3);
    // Every other byte is a glyph, carriage return and tab included.
    screen_put_char(s, 13);
    screen_put_char(s, 9);
    EXPECT_EQ(page_char(0, 3), 13);
    EXPECT_EQ(page_char(1, 3), 9);
}

TEST_F(TextScreenTest, NewlineOnTheLastRowGoesPastTheEndWithoutScrolling) {
    poke_text(0, 0, "top");
    screen_goto(s, 30, 25);
    screen_put_char(s, 10);
    // Newline is a goto to column 1 of the next row, so column 30 is lost and row 26 gives 2 * 80
    // * 25 = 4000.
    EXPECT_EQ(s->cursor, 4000);
    EXPECT_EQ(page_row(0), "top");
}

TEST_F(TextScreenTest, BackspaceAtColumnOneStaysOnTheScreen) {
    for (uint8_t row : {1, 10, 25}) {
        screen_goto(s, 1, row);
        // Backspace asks for column 0, which goto raises to 1. It does not step back to the end of
        // the row above.
        screen_put_char(s, 8);
        EXPECT_EQ(screen_where_x(s), 1);
        EXPECT_EQ(screen_where_y(s), row);
    }
}

TEST_F(TextScreenTest, StoreAttrKeepsTheCharacter) {
    poke_text(2, 1, "ab", 0x07);
    s->attribute = 0x5A;
    screen_goto(s, 3, 2);
    screen_store_attr(s);
    EXPECT_EQ(page_char(2, 1), 'a');
    EXPECT_EQ(page_attr(2, 1), 0x5A);
    EXPECT_EQ(page_attr(3, 1), 0x07);
    // The cursor advances one cell just as it does for a stored character, so repeated calls
    // recolour a run of text.
    EXPECT_EQ(s->cursor, cell_offset(3, 1));
}

TEST_F(TextScreenTest, PeekReadsCharactersAtEvenAndAttributesAtOddOffsets) {
    poke_text(1, 0, "Q", 0x3C);
    EXPECT_EQ(screen_peek_byte(s, 2), 'Q');
    EXPECT_EQ(screen_peek_byte(s, 3), 0x3C);
}

TEST_F(TextScreenTest, ColoursMakeAnEightBitAttributeAndRestoreTakesTheSavedOne) {
    screen_set_colors(s, 1, 15);
    EXPECT_EQ(s->attribute, 0x1F);
    // 0x1F * 16 + 0x0E is 0x1FE, and the cast to a byte drops the top bit.
    screen_set_colors(s, 0x1F, 0x0E);  // computed in 8 bits
    EXPECT_EQ(s->attribute, 0xFE);
    screen_set_attr(s, 0x42);
    screen_save_attr(s);
    EXPECT_EQ(s->saved_attribute, 0x42);
    screen_set_attr(s, 0x07);
    screen_restore_attr(s);
    EXPECT_EQ(s->attribute, 0x42);
    // Restoring uses up the saved value: a second restore without a new save would set the
    // attribute to 0.
    EXPECT_EQ(s->saved_attribute, 0);
}

TEST_F(TextScreenTest, MarkRemembersTheCursorOnce) {
    screen_goto(s, 33, 12);
    screen_set_mark(s);
    screen_goto(s, 1, 1);
    screen_goto_mark(s);
    EXPECT_EQ(s->cursor, cell_offset(32, 11));
    // Going to the mark clears it, so a second call would go to offset 0, the top left corner.
    EXPECT_EQ(s->mark, 0);
    EXPECT_EQ(bios_cursor().column, 32);
    EXPECT_EQ(bios_cursor().row, 11);
}

TEST_F(TextScreenTest, FillCellsWritesWholeCellsInsideTheTarget) {
    uint8_t* page = pc_text_page(0);
    s->attribute = 0x2A;
    screen_fill_cells(s, page + cell_offset(0, 1), '#', 7);  // three cells; the odd byte stays
    EXPECT_EQ(page_text(0, 1, 4), "### ");
    EXPECT_EQ(page_attr(2, 1), 0x2A);
    EXPECT_EQ(page_attr(3, 1), 0x07);

    const auto before = pc_machine().text_memory;
    // Only 4000 - 3998 = 2 bytes are left from this cell, so the count of 100 is cut to 2, which
    // is one cell.
    screen_fill_cells(s, page + cell_offset(79, 24), '#', 100);  // runs off the end: one cell
    EXPECT_EQ(page_char(79, 24), '#');
    // Comparing all of text memory with the old copy plus this one cell also catches a stray write
    // on any other page.
    auto expected = before;
    expected[cell_offset(79, 24)] = '#';
    expected[cell_offset(79, 24) + 1] = 0x2A;
    EXPECT_EQ(pc_machine().text_memory, expected);

    screen_fill_cells(s, page + SCREEN_BYTES, '#', 2);  // outside the target
    screen_fill_cells(s, pc_text_page(1), '#', 2);      // another page is not the target
    EXPECT_EQ(pc_machine().text_memory, expected);
}

TEST_F(TextScreenTest, ClearFillsTheTargetInTheCurrentAttribute) {
    poke_text(9, 9, "junk", 0x4F);
    s->attribute = 0x17;
    screen_goto(s, 40, 20);
    screen_clear(s);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            ASSERT_EQ(page_char(c, r), ' ');
            ASSERT_EQ(page_attr(c, r), 0x17);
        }
    EXPECT_EQ(s->cursor, 0);
    EXPECT_EQ(bios_cursor().row, 0);
    EXPECT_EQ(bios_cursor().column, 0);
    // Byte 4001 would be the attribute of the first cell after the screen. A clear that ran one
    // cell too far would turn it to 0x17.
    EXPECT_EQ(pc_text_page(0)[SCREEN_BYTES + 1], 0x07);  // the gap after the screen stays
}

TEST_F(TextScreenTest, ScrollUpDropsTheFirstRowAndBlanksTheLast) {
    for (int r = 1; r <= 25; ++r) poke_text(0, r - 1, "row" + std::to_string(r), 0x1E);
    s->attribute = 0x30;
    screen_goto(s, 9, 9);
    screen_scroll_up(s);
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(page_row(r - 1), "row" + std::to_string(r + 1));
    EXPECT_EQ(page_row(24), "");
    // The new last row takes the current attribute, not the 0x1E of the rows that moved.
    EXPECT_EQ(page_attr(0, 24), 0x30);
    EXPECT_EQ(page_attr(79, 24), 0x30);
    EXPECT_EQ(s->cursor, cell_offset(8, 8));
}

TEST_F(TextScreenTest, ScrollDownKeepsTheFirstRows) {
    for (int r = 1; r <= 25; ++r) poke_text(0, r - 1, "row" + std::to_string(r));
    screen_scroll_down(s, 2);
    // Scrolling down only copies rows and blanks nothing, so the top two rows stay and show again
    // as rows 3 and 4. The caller has to overwrite them.
    EXPECT_EQ(page_row(0), "row1");
    EXPECT_EQ(page_row(1), "row2");
    EXPECT_EQ(page_row(2), "row1");
    EXPECT_EQ(page_row(24), "row23");

    const auto before = pc_machine().text_memory;
    // 25 * 160 = 4000 bytes is the whole screen, so the call returns without moving anything; 24
    // is the largest count that still moves a row.
    screen_scroll_down(s, 25);  // everything would move off the screen
    screen_scroll_down(s, 255);
    EXPECT_EQ(pc_machine().text_memory, before);
}

TEST(CutLineEnd, EndsTheStringAtTheFirstLineBreak) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case c :
         {Case{"abc\ndef", "abc"}, Case{"ab\rc\n", "ab"}, Case{"\nx", ""}, Case{"plain", "plain"}, Case{"", ""}}) {
        // The cut writes a terminator into the string, so each literal is copied first. The
        // longest, seven characters and its terminator, fits easily.
        char buffer[16];
        std::strcpy(buffer, c.in);
        screen_cut_line_end(buffer);
        EXPECT_STREQ(buffer, c.out) << c.in;
    }
    screen_cut_line_end(nullptr);
}

}  // namespace
