// The markup printer and the plain printer: colour codes (valid and malformed), control bytes,
// scrolling at the bottom, the format buffer's limit, visible length, the error line and the
// self-erasing prompt.
#include "screen/markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "screen/screen_test_support.h"

namespace {

using namespace screen_test;

// Prints texts through the markup and plain printers into a text page, then reads the cells, the
// attribute, the cursor offset and the BIOS cursor back and compares them with worked-out values.
// screen_goto and screen_where_x/y count from 1 while page_text, page_row, page_attr and
// bios_cursor count from 0, so row 2 of a print is row 1 of a check. Tests that scroll or erase
// first poke known text, so that a moved row or a wiped cell shows. The prompt tests queue a key
// before the call, which waits for one.
class MarkupTest : public ScreenFixture {
protected:
    // Prints `text` as a %s argument from column 1 of row 2 in light grey on black.
    void print_at_row_2(const char* text) {
        screen_set_attr(s, 0x07);
        screen_goto(s, 1, 2);
        // Going through %s keeps a percent sign in the text from being read as a conversion, as in
        // the case that ends with "`%h".
        markup_printf(s, "%s", text);
    }
    std::vector<uint8_t> attrs_of_row_2(int count) {
        std::vector<uint8_t> attrs;
        for (int c = 0; c < count; ++c) attrs.push_back(page_attr(c, 1));
        return attrs;
    }
};

// `attrs` holds one attribute for each character of `shown`; the two lengths must agree, because
// the test reads as many attributes as `shown` has characters.
struct CodeCase {
    const char* text;
    const char* shown;
    std::vector<uint8_t> attrs;
};

// A malformed code gives up only its first character as text, and scanning goes on from the next.
// In "@@0F@x" the first @ prints in 0x07, then @0F@ is a whole code and x prints in 0x0F.
TEST_F(MarkupTest, WellFormedColourCodesTakeEffectAndMalformedOnesPrintAsText) {
    const std::vector<CodeCase> cases = {
        {"@1F@Hi", "Hi", {0x1F, 0x1F}},
        {"@1f@Hi", "@1f@Hi", std::vector<uint8_t>(6, 0x07)},  // lower case is no digit
        {"@1G@Hi", "@1G@Hi", std::vector<uint8_t>(6, 0x07)},
        {"@1F", "@1F", std::vector<uint8_t>(3, 0x07)},  // no closing @ inside the text
        {"@@0F@x", "@x", {0x07, 0x0F}},
        {"@8E@a@00@b", "ab", {0x8E, 0x00}},
        {"`$Gold", "Gold", {0x0E, 0x0E, 0x0E, 0x0E}},
        {"`A", "`A", {0x07, 0x07}},
        {"ab`", "ab`", {0x07, 0x07, 0x07}},  // an accent at the very end
        {"``1x", "`x", {0x07, 0x01}},
        {"`1a`9b`0c`!d`@e`#f`$g`%h", "abcdefgh", {0x01, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}},
        {"a\rb\tc", "a\rb\tc", std::vector<uint8_t>(5, 0x07)},  // stored as glyphs
    };
    for (const CodeCase& c : cases) {
        // Without the clear, the tail of a longer earlier case would still stand behind a shorter
        // one.
        screen_clear(s);
        print_at_row_2(c.text);
        const std::string shown = c.shown;
        // Reads one cell more than the expected text, which must be blank, so that a print that
        // shows a character too many fails too.
        EXPECT_EQ(page_text(0, 1, static_cast<int>(shown.size()) + 1), shown + " ") << c.text;
        EXPECT_EQ(attrs_of_row_2(static_cast<int>(shown.size())), c.attrs) << c.text;
        EXPECT_EQ(s->attribute, 0x07) << c.text;
        EXPECT_EQ(s->saved_attribute, 0) << c.text;
    }
}

TEST_F(MarkupTest, CodesInTheFormatAndInArgumentsAlike) {
    screen_goto(s, 1, 1);
    screen_set_attr(s, 0x07);
    // The arguments are formatted in before the markup is read, so the printer sees
    // "@1F@@4E@abc007". The second code replaces the first before any character prints, and 0x4E
    // then lasts to the final 7, past the end of the argument that set it.
    markup_printf(s, "@1F@%s%c%03d", "@4E@ab", 'c', 7);
    EXPECT_EQ(page_row(0), "abc007");
    EXPECT_EQ(page_attr(0, 0), 0x4E);
    EXPECT_EQ(page_attr(5, 0), 0x4E);
}

TEST_F(MarkupTest, PlainPrintShowsCodesAsText) {
    screen_set_attr(s, 0x1B);
    screen_goto(s, 1, 1);
    screen_print(s, "@1F@Hi`$\nx");
    EXPECT_EQ(page_row(0), "@1F@Hi`$");
    EXPECT_EQ(page_attr(0, 0), 0x1B);
    EXPECT_EQ(page_char(0, 1), 'x');
    EXPECT_EQ(s->attribute, 0x1B);
}

TEST_F(MarkupTest, DataPrintObeysColourCodesAndShowsControlBytesAsGlyphs) {
    screen_set_attr(s, 0x07);
    screen_goto(s, 1, 2);
    // Five cells come out: a, the newline's glyph, b, the backspace's glyph and c. The code takes
    // no cell, so the cursor ends in column 6.
    markup_print_data(s, "a\n@1F@b\bc");
    EXPECT_EQ(page_row(1), "a\nb\bc");
    EXPECT_EQ(attrs_of_row_2(5), (std::vector<uint8_t>{0x07, 0x07, 0x1F, 0x1F, 0x1F}));
    EXPECT_EQ(page_row(2), "");
    EXPECT_EQ(s->attribute, 0x07);
    EXPECT_EQ(screen_where_x(s), 6);
}

TEST_F(MarkupTest, BackspaceMovesLeftWithoutErasing) {
    screen_goto(s, 1, 3);
    // The cursor steps from column 3 back to column 2 and the b stays on view until the c of the
    // next print overwrites it.
    markup_printf(s, "ab\b");
    EXPECT_EQ(page_row(2), "ab");
    EXPECT_EQ(screen_where_x(s), 2);
    markup_printf(s, "c");
    EXPECT_EQ(page_row(2), "ac");
    // At column 1 a backspace stays there and touches nothing.
    screen_goto(s, 1, 4);
    markup_printf(s, "\b\bx");
    EXPECT_EQ(page_row(3), "x");
    EXPECT_EQ(page_row(2), "ac");
}

TEST_F(MarkupTest, AFullRowThenNewlineLeavesAnEmptyRow) {
    screen_goto(s, 1, 3);
    // The 80th character already takes the cursor to the start of row 4, and the newline then
    // moves it on to row 5, so row 4 stays empty.
    markup_printf(s, "%s\nx", std::string(80, 'a').c_str());
    EXPECT_EQ(page_row(2), std::string(80, 'a'));
    EXPECT_EQ(page_row(3), "");
    EXPECT_EQ(page_row(4), "x");
}

TEST_F(MarkupTest, NewlineOnTheLastRowScrollsInALightGreyRow) {
    poke_text(0, 0, "first");
    poke_text(0, 1, "second");
    screen_set_attr(s, 0x1F);
    screen_goto(s, 5, 25);
    // Three colours are in play: 0x1F before the print, 0x4E when the newline comes, and 0x07 in
    // the row scrolled in, which follows neither of the others.
    markup_printf(s, "@4E@\n");
    EXPECT_EQ(page_row(0), "second");
    EXPECT_EQ(page_row(24), "");
    EXPECT_EQ(page_attr(0, 24), 0x07);
    EXPECT_EQ(page_attr(79, 24), 0x07);
    EXPECT_EQ(screen_where_x(s), 1);
    EXPECT_EQ(screen_where_y(s), 25);
    EXPECT_EQ(s->attribute, 0x1F);
    EXPECT_EQ(bios_cursor().row, 24);
    EXPECT_EQ(bios_cursor().column, 0);
}

TEST_F(MarkupTest, TheLastCellFillsWithoutScrollingAndTheNextCharacterScrolls) {
    poke_text(0, 0, "first");
    poke_text(0, 1, "second");
    screen_goto(s, 1, 25);
    markup_printf(s, "%s", std::string(80, 'z').c_str());
    // 80 x 25 cells of 2 bytes make 4000, the offset just past the last cell. The cursor may rest
    // there, and the scroll waits until something more is printed.
    EXPECT_EQ(s->cursor, 4000);
    EXPECT_EQ(page_row(0), "first");

    markup_printf(s, "@1E@y");
    EXPECT_EQ(page_row(0), "second");
    EXPECT_EQ(page_row(23), std::string(80, 'z'));
    EXPECT_EQ(page_row(24), "y");
    EXPECT_EQ(page_attr(0, 24), 0x1E);
    EXPECT_EQ(page_attr(1, 24), 0x07);  // the new row is light grey, not the printed colour
    EXPECT_EQ(s->cursor, cell_offset(1, 24));
}

// With the cursor waiting at offset 4000, the newline scrolls once and leaves no empty row between
// the z row and the x, unlike a full row higher up the screen.
TEST_F(MarkupTest, NewlineAfterTheLastCellScrollsOnce) {
    poke_text(0, 0, "first");
    poke_text(0, 1, "second");
    screen_goto(s, 1, 25);
    markup_printf(s, "%s\nx", std::string(80, 'z').c_str());
    EXPECT_EQ(page_row(0), "second");
    EXPECT_EQ(page_row(23), std::string(80, 'z'));
    EXPECT_EQ(page_row(24), "x");
}

TEST_F(MarkupTest, PrintSyncsTheBiosCursorOnlyWhenTracking) {
    screen_goto(s, 1, 1);
    markup_printf(s, "abc");
    EXPECT_EQ(bios_cursor().column, 3);
    s->track_hw_cursor = 0;
    // The print itself moves on to row 2, but with tracking off the BIOS cursor stays where "abc"
    // left it, at column 3 of row 0.
    markup_printf(s, "de\nf");
    EXPECT_EQ(bios_cursor().column, 3);
    EXPECT_EQ(bios_cursor().row, 0);
}

TEST_F(MarkupTest, TextLongerThanTheFormatBufferIsCut) {
    // 1500 characters in; 999 fit before the terminating zero. The sanitizer watches the buffer.
    screen_goto(s, 1, 1);
    markup_printf(s, "%s", std::string(1500, 'a').c_str());
    const int last = 999;  // cells 0..998 hold the text
    // Cell 998 is column 38 of row 12 and holds the last a; cell 999, right after it, must be
    // blank.
    EXPECT_EQ(page_char((last - 1) % 80, (last - 1) / 80), 'a');
    EXPECT_EQ(page_char(last % 80, last / 80), ' ');
    EXPECT_EQ(s->cursor, 2 * last);
}

TEST(VisibleLength, CountsEverythingButAtCodes) {
    struct Case {
        const char* text;
        uint16_t length;
    };
    // Only well-formed @ codes are left out of the count. In the first case "[", the 14 characters
    // of " Monster Name " and "]" make 16. An accent code counts in full, so "`1abc" gives 5
    // though a markup print fills 3 cells, and newline and backspace count one each.
    for (const Case c : {Case{"@10@[@1F@ Monster Name @19@]", 16}, Case{"`1abc", 5}, Case{"@xy@", 4}, Case{"@@0F@x", 2},
                         Case{"a\nb\bc", 5}, Case{"", 0}, Case{"@1F@", 0}, Case{"@1F", 3}}) {
        EXPECT_EQ(markup_visible_length(c.text), c.length) << c.text;
    }
    EXPECT_EQ(markup_visible_length(nullptr), 0);
}

TEST_F(MarkupTest, ErrorLineShowsTheNumberAndTheMessageInTheirColours) {
    screen_goto(s, 5, 2);
    screen_set_attr(s, 0x07);
    markup_error_line(s, "abc", 10);
    // The line opens with a newline, so a call made in column 5 of row 2 prints from column 1 of
    // row 3; its closing newline leaves the cursor on row 4. The number is padded to four digits.
    EXPECT_EQ(page_row(2), "\xFE ERROR #0010: abc...");
    const std::vector<uint8_t> attrs = {0x0C, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x09, 0x08, 0x07, 0x07,
                                        0x07, 0x07, 0x09, 0x09, 0x0F, 0x0F, 0x0F, 0x09, 0x09, 0x09};
    for (size_t i = 0; i < attrs.size(); ++i)
        EXPECT_EQ(page_attr(static_cast<int>(i), 2), attrs[i]) << "column " << i + 1;
    EXPECT_EQ(screen_where_x(s), 1);
    EXPECT_EQ(screen_where_y(s), 4);
    EXPECT_EQ(s->attribute, 0x07);
}

TEST_F(MarkupTest, ErrorLineWithoutAMessageIsTheShortForm) {
    // An empty message and a null one must give the same short form.
    for (const char* message : {"", static_cast<const char*>(nullptr)}) {
        screen_clear(s);
        markup_error_line(s, message, 15);
        EXPECT_EQ(page_row(1), "ERROR #0015");
        EXPECT_EQ(page_attr(0, 1), 0x04);
        EXPECT_EQ(page_attr(6, 1), 0x08);
        EXPECT_EQ(page_attr(7, 1), 0x07);
        EXPECT_EQ(screen_where_y(s), 3);
    }
}

TEST_F(MarkupTest, PressEnterWithTheDefaultPromptBlanks29Cells) {
    // Filling the row with Z in another colour shows exactly which cells the erase reaches, on
    // both sides of the prompt.
    poke_text(0, 3, std::string(40, 'Z'), 0x2F);
    screen_set_attr(s, 0x1E);
    screen_goto(s, 3, 4);
    console.push_keycode('q');
    EXPECT_EQ(markup_press_enter(s, nullptr), 'q');

    // The prompt was on view while the key was awaited.
    const Frame& shown = console.last_frame();
    std::string prompt;
    for (int c = 2; c < 30; ++c) prompt += static_cast<char>(shown.char_at(c, 3));
    EXPECT_EQ(prompt, "Press [ENTER] to continue...");

    // The default prompt shows 28 characters, and one cell more is blanked: columns 2 to 30, with
    // the Z at column 31 left alone. The blanks take the current attribute, 0x1E.
    EXPECT_EQ(page_text(0, 3, 32), "ZZ" + std::string(29, ' ') + "Z");
    EXPECT_EQ(page_attr(2, 3), 0x1E);
    EXPECT_EQ(page_attr(30, 3), 0x1E);
    EXPECT_EQ(page_attr(31, 3), 0x2F);
    EXPECT_EQ(s->cursor, cell_offset(2, 3));
    EXPECT_EQ(bios_cursor().column, 2);
}

TEST_F(MarkupTest, PressEnterPrintsTheCallersTextLiterallyAndErasesItsVisibleLength) {
    poke_text(0, 5, std::string(20, 'Z'));
    screen_goto(s, 1, 6);
    console.push_keycode(KEY_F1);
    // The % of the caller's text must not start a conversion. "50% off" is 7 visible characters,
    // so here just 7 cells are erased, without the extra one of the default prompt.
    EXPECT_EQ(markup_press_enter(s, "@1F@50% off"), KEY_F1);
    const Frame& shown = console.last_frame();
    EXPECT_EQ(shown.char_at(2, 5), '%');
    EXPECT_EQ(shown.attr_at(2, 5), 0x1F);
    EXPECT_EQ(page_text(0, 5, 9), std::string(7, ' ') + "ZZ");
}

TEST_F(MarkupTest, PressEnterPastTheLastCellErasesNothing) {
    // Row 26 is one below the screen, which puts the cursor at offset 4000, the waiting place past
    // the last cell.
    screen_goto(s, 1, 26);
    console.push_keycode(KEY_ENTER);
    EXPECT_EQ(markup_press_enter(s, "x"), KEY_ENTER);
    // The prompt scrolled the screen once; the erase from offset 4000 writes nothing.
    EXPECT_EQ(page_row(24), "x");
    EXPECT_EQ(s->cursor, 4000);
}

}  // namespace
