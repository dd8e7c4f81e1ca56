// Write targets and their cursors, showing a page or the off-screen buffer, and the rectangle
// operations: fill, save, restore, shift and rotate, including empty and off-screen rectangles.
#include "screen/pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screen/markup.h"
#include "screen/screen_test_support.h"
#include "screen/waits.h"

namespace {

using namespace screen_test;

// Switches write targets, shows pages and fills, saves, moves and restores rectangles, then checks
// both the TextScreen fields and the raw text memory. The tests of this class follow one cursor
// through the switches: going from page to page stores it and loads the other page's, while a
// switch to or from the buffer carries it along. The rectangle tests use RectTest, whose block of
// letters tells by character and colour where a cell came from. Several compare the whole text
// memory with an earlier copy, so that a stray write outside the rectangle fails too.
class PagesTest : public ScreenFixture {};

TEST_F(PagesTest, TheBufferNeverTracksTheBiosCursor) {
    // Tracking is asked for here, but the off-screen branch of screen_select_target clears the
    // flag after it was set from the argument.
    screen_select_target(s, TARGET_OFFSCREEN, 1);
    EXPECT_EQ(s->track_hw_cursor, 0);
    EXPECT_EQ(s->target, TARGET_OFFSCREEN);
    EXPECT_EQ(s->target_is_page, 0);
    EXPECT_EQ(s->target_base, s->offscreen.get());
}

TEST_F(PagesTest, EachPageKeepsItsOwnCursor) {
    screen_goto(s, 20, 10);
    const uint16_t c = s->cursor;
    // The old page's cursor is stored before the new page's is loaded. Page 1 has not been written
    // to yet, so its cursor comes up as 0.
    screen_select_target(s, 1, 0);
    EXPECT_EQ(s->page_cursor[0], c);
    EXPECT_EQ(s->cursor, 0);
    EXPECT_EQ(s->target_base, pc_text_page(1));
    EXPECT_EQ(s->track_hw_cursor, 0);
    markup_printf(s, "on page one");
    screen_select_target(s, 0, 1);
    EXPECT_EQ(s->cursor, c);
    EXPECT_EQ(s->track_hw_cursor, 1);
    // "on page one" is 11 characters of 2 bytes each, stored as 22 when page 0 is selected again.
    EXPECT_EQ(s->page_cursor[1], 22);
    EXPECT_EQ(char_at(pc_text_page(1), 0, 0), 'o');
    EXPECT_EQ(page_char(0, 0), ' ');
}

TEST_F(PagesTest, TheBufferCursorCarriesOverToAPage) {
    screen_goto(s, 5, 5);
    const uint16_t page_cursor = s->cursor;
    screen_select_target(s, TARGET_OFFSCREEN, 0);
    EXPECT_EQ(s->cursor, page_cursor);  // carried over, not stored
    EXPECT_EQ(s->page_cursor[0], 0);
    screen_goto(s, 30, 12);
    const uint16_t c = s->cursor;
    // The target left behind is the buffer, so nothing is stored and page 0's own cursor is not
    // loaded: the position set at column 30 of row 12 stays in force on the page.
    screen_select_target(s, 0, 1);
    EXPECT_EQ(s->cursor, c);
    EXPECT_EQ(s->page_cursor[0], 0);
}

TEST_F(PagesTest, AnUnknownTargetChangesNothing) {
    screen_goto(s, 3, 3);
    const uint16_t c = s->cursor;
    // The target is checked before any field is written, so the 0 passed for tracking has no
    // effect either.
    screen_select_target(s, 5, 0);
    screen_select_target(s, 255, 0);
    EXPECT_EQ(s->target, 0);
    EXPECT_EQ(s->target_base, pc_text_page(0));
    EXPECT_EQ(s->track_hw_cursor, 1);
    EXPECT_EQ(s->cursor, c);
}

TEST_F(PagesTest, ShowingTheBufferCopiesItOntoTheVisiblePage) {
    screen_select_target(s, TARGET_OFFSCREEN, 0);
    screen_set_attr(s, 0x1F);
    screen_clear(s);
    markup_printf(s, "built off screen");
    EXPECT_EQ(page_row(0), "");  // nothing shows while it is drawn
    const uint16_t c = s->cursor;
    const PcCursorInfo bios = bios_cursor();

    // Showing the buffer selects the visible page for the copy and then the buffer again. Neither
    // switch is from page to page, so the drawing cursor survives both, and with tracking off the
    // BIOS cursor does not move.
    screen_show_page(s, TARGET_OFFSCREEN);
    EXPECT_EQ(0, std::memcmp(pc_text_page(0), s->offscreen.get(), SCREEN_BYTES));
    EXPECT_EQ(s->target, TARGET_OFFSCREEN);
    EXPECT_EQ(s->target_base, s->offscreen.get());
    EXPECT_EQ(s->cursor, c);
    EXPECT_EQ(s->track_hw_cursor, 0);
    EXPECT_EQ(bios_cursor().row, bios.row);
    EXPECT_EQ(bios_cursor().column, bios.column);
}

TEST_F(PagesTest, TheRedrawSequenceLeavesTheBiosCursorWhereDrawingEnded) {
    screen_select_target(s, TARGET_OFFSCREEN, 0);
    screen_clear(s);
    screen_goto(s, 36, 10);
    markup_printf(s, "x");
    retrace_wait(s);
    screen_show_page(s, TARGET_OFFSCREEN);
    screen_select_target(s, 0, 1);
    // Selecting page 0 changes fields of the screen but not the BIOS cursor, which this call
    // brings to the position carried over from the buffer: one past the x, so column 36 counted
    // from 0.
    screen_sync_cursor(s);
    EXPECT_EQ(page_char(35, 9), 'x');
    EXPECT_EQ(bios_cursor().row, 9);
    EXPECT_EQ(bios_cursor().column, 36);
}

TEST_F(PagesTest, ShowPageSelectsTheDisplayPage) {
    screen_select_target(s, 2, 0);
    screen_show_page(s, 1);  // not the target: tracking stays off
    EXPECT_EQ(pc_machine().active_page, 1);
    EXPECT_EQ(s->visible_page, 1);
    EXPECT_EQ(s->track_hw_cursor, 0);
    screen_show_page(s, 2);  // the target: tracking comes on
    EXPECT_EQ(pc_machine().active_page, 2);
    EXPECT_EQ(s->track_hw_cursor, 1);
    screen_show_page(s, 0);  // not the target again: tracking is never cleared here
    EXPECT_EQ(s->track_hw_cursor, 1);
    // 5 is neither a page nor the buffer, so the visible page and the target both stay as they
    // were.
    screen_show_page(s, 5);
    EXPECT_EQ(s->visible_page, 0);
    EXPECT_EQ(s->target, 2);
}

TEST(RectBytes, IsTheSizeOfTheSavedCells) {
    // 10 columns by 3 rows of 2-byte cells make 60. The function subtracts right from left and
    // bottom from top, and the two wrapped differences still multiply to the right size in the low
    // 16 bits.
    EXPECT_EQ(screen_rect_bytes(10, 5, 20, 8), 60);
    EXPECT_EQ(screen_rect_bytes(0, 0, 80, 25), SCREEN_BYTES);
    EXPECT_EQ(screen_rect_bytes(7, 7, 7, 9), 0);
}

class RectTest : public ScreenFixture {
protected:
    // A 5 x 3 rectangle at columns 11-15, rows 4-6 (0-based 10-14, 3-5) holding letters.
    static constexpr uint16_t L = 10, T = 3, R = 15, B = 6;
    // The base class must set the screen up first, since the letters and the attribute go into it.
    // 0x4E differs from the three letter colours, so a filled cell can be told from a moved one.
    void SetUp() override {
        ScreenFixture::SetUp();
        put_letters();
        screen_set_attr(s, 0x4E);
    }
    // Gives each row its own colour and does not use the current attribute, so a test can call it
    // again to start afresh.
    static void put_letters() {
        poke_text(10, 3, "abcde", 0x1A);
        poke_text(10, 4, "fghij", 0x2B);
        poke_text(10, 5, "klmno", 0x3C);
    }
    // Returns characters only; colours have to be checked separately through page_attr.
    std::vector<std::string> rows() { return {page_text(10, 3, 5), page_text(10, 4, 5), page_text(10, 5, 5)}; }
};

TEST_F(RectTest, FillCoversExactlyTheRectangle) {
    screen_fill_rect(s, L, T, R, B, '*');
    EXPECT_EQ(rows(), (std::vector<std::string>{"*****", "*****", "*****"}));
    EXPECT_EQ(page_attr(10, 3), 0x4E);
    EXPECT_EQ(page_attr(14, 5), 0x4E);
    // Columns 9 and 15 and row 6 border the rectangle: right and bottom are exclusive, so the fill
    // must stop at column 14 and row 5.
    EXPECT_EQ(page_char(9, 3), ' ');
    EXPECT_EQ(page_char(15, 3), ' ');
    EXPECT_EQ(page_row(6), "");
}

TEST_F(RectTest, SaveHoldsTheRowsCellByCellAndRestorePutsThemBack) {
    std::vector<uint8_t> saved(screen_rect_bytes(L, T, R, B));
    screen_save_rect(s, L, T, R, B, saved.data());
    EXPECT_EQ(saved[0], 'a');
    EXPECT_EQ(saved[1], 0x1A);
    // Rows are packed without gaps. Five cells take 10 bytes, so the second row begins at byte 10,
    // and byte 29 is the attribute of the last cell, o.
    EXPECT_EQ(saved[10], 'f');
    EXPECT_EQ(saved[29], 0x3C);
    const auto before = pc_machine().text_memory;

    screen_fill_rect(s, L, T, R, B, '*');
    screen_restore_rect(s, L, T, R, B, saved.data());
    EXPECT_EQ(pc_machine().text_memory, before);
}

TEST_F(RectTest, EmptyRectanglesTouchNothing) {
    struct Case {
        uint16_t left, top, right, bottom;
    };
    // In turn: no width, no height, right before left, and bottom above top.
    for (const Case c : {Case{L, T, L, B}, Case{L, T, R, T}, Case{R, T, L, B}, Case{L, B, R, T}}) {
        const auto before = pc_machine().text_memory;
        // The 0xAA bytes give away a save that writes to the buffer, and would show up on the
        // screen if a restore copied them there.
        std::vector<uint8_t> buffer(64, 0xAA);
        screen_fill_rect(s, c.left, c.top, c.right, c.bottom, '*');
        screen_save_rect(s, c.left, c.top, c.right, c.bottom, buffer.data());
        screen_restore_rect(s, c.left, c.top, c.right, c.bottom, buffer.data());
        screen_shift_rect(s, c.left, c.top, c.right, c.bottom, 1, SHIFT_UP);
        screen_rotate_rect(s, c.left, c.top, c.right, c.bottom, 1, SHIFT_LEFT);
        EXPECT_EQ(pc_machine().text_memory, before);
        EXPECT_EQ(buffer, std::vector<uint8_t>(64, 0xAA));
    }
}

TEST_F(RectTest, RectanglesAreClippedToTheScreen) {
    // Past the right edge: only columns up to 80 of the same row, never the next row.
    screen_fill_rect(s, 75, 0, 90, 1, '*');
    EXPECT_EQ(page_text(75, 0, 5), "*****");
    EXPECT_EQ(page_char(0, 1), ' ');
    // Past the bottom: nothing beyond the screen, whose page gap stays as it was.
    screen_fill_rect(s, 0, 24, 80, 40, '*');
    EXPECT_EQ(page_row(24), std::string(80, '*'));
    EXPECT_EQ(pc_text_page(0)[SCREEN_BYTES], ' ');
    EXPECT_EQ(pc_text_page(0)[SCREEN_BYTES + 1], 0x07);
    // A save writes no more than the buffer screen_rect_bytes sized (the sanitizer watches).
    std::vector<uint8_t> saved(screen_rect_bytes(70, 20, 100, 30));
    screen_save_rect(s, 70, 20, 100, 30, saved.data());
    EXPECT_EQ(saved[0], ' ');
    // Wholly off the screen, or too large for a 16-bit size: nothing at all.
    const auto before = pc_machine().text_memory;
    screen_fill_rect(s, 80, 0, 85, 5, '#');
    screen_fill_rect(s, 0, 25, 5, 30, '#');
    // Clipping alone would turn this into the whole screen; the byte count, tested before the
    // clipping, is what rejects it.
    screen_fill_rect(s, 0, 0, 65535, 65535, '#');
    EXPECT_EQ(pc_machine().text_memory, before);
}

// `shifted` and `rotated` are the three rows expected when the same move is made on a fresh block
// of letters, once as a shift and once as a rotation.
struct MoveCase {
    uint8_t direction;
    uint16_t amount;
    std::vector<std::string> shifted;
    std::vector<std::string> rotated;
};

// Directions 0 and 5 lie outside SHIFT_UP to SHIFT_RIGHT and change nothing. Rotating "abcde" left
// by 2 sets "ab" aside, moves "cde" to the front and puts "ab" in the cells vacated. An amount
// beyond the size is cut to it, so 9 to the right counts as 5: a shift blanks the row and a
// rotation gives it back unchanged.
TEST_F(RectTest, ShiftBlanksAndRotateWrapsWhatIsPushedOut) {
    const std::vector<std::string> start = {"abcde", "fghij", "klmno"};
    const std::vector<MoveCase> cases = {
        {0, 1, start, start},
        {5, 1, start, start},
        {SHIFT_UP, 1, {"fghij", "klmno", "     "}, {"fghij", "klmno", "abcde"}},
        {SHIFT_UP, 2, {"klmno", "     ", "     "}, {"klmno", "abcde", "fghij"}},
        {SHIFT_DOWN, 1, {"     ", "abcde", "fghij"}, {"klmno", "abcde", "fghij"}},
        {SHIFT_LEFT, 2, {"cde  ", "hij  ", "mno  "}, {"cdeab", "hijfg", "mnokl"}},
        {SHIFT_RIGHT, 1, {" abcd", " fghi", " klmn"}, {"eabcd", "jfghi", "oklmn"}},
        {SHIFT_UP, 0, start, start},
        {SHIFT_UP, 3, {"     ", "     ", "     "}, start},
        {SHIFT_RIGHT, 9, {"     ", "     ", "     "}, start},  // more than the width: all of it
    };
    for (const MoveCase& c : cases) {
        put_letters();
        screen_shift_rect(s, L, T, R, B, c.amount, c.direction);
        EXPECT_EQ(rows(), c.shifted) << "shift " << int(c.direction) << " by " << c.amount;
        // The shift has changed the block, so the letters are written again for the rotation to
        // start from the same rows.
        put_letters();
        screen_rotate_rect(s, L, T, R, B, c.amount, c.direction);
        EXPECT_EQ(rows(), c.rotated) << "rotate " << int(c.direction) << " by " << c.amount;
    }
}

TEST_F(RectTest, ShiftBlanksInTheCurrentAttributeAndKeepsMovedColours) {
    screen_shift_rect(s, L, T, R, B, 1, SHIFT_UP);
    // Attributes travel with their characters: the colours of the second and third rows arrive one
    // row higher, and only the vacated bottom row takes 0x4E.
    EXPECT_EQ(page_attr(10, 3), 0x2B);
    EXPECT_EQ(page_attr(10, 4), 0x3C);
    EXPECT_EQ(page_attr(10, 5), 0x4E);
    EXPECT_EQ(page_char(9, 3), ' ');  // outside the rectangle nothing moves
}

}  // namespace
