// The text entry field: every key with the text, cursor and cells it leaves, the drawing rules,
// and the ends of the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "fields/entry_fields.h"
#include "fields/entry_test_util.h"

namespace {

using namespace entry_test;

// Owns the buffer that the field edits in place, so a test can look at the text, its terminator
// and the bytes behind them after the field has returned.
class EntryTextTest : public EntryFixture {
protected:
    // Must hold the longest initial text with its terminator (85 characters and a zero) and still
    // leave bytes behind it for the tail check.
    std::array<char, 128> buffer{};

    // Runs the field over `initial` with the keys, then the end key.
    EntryResult run(const std::string& initial, uint16_t max_length, const std::vector<KeyCode>& keys,
                    KeyCode end = KEY_ENTER) {
        // Filled before the text goes in, so a byte that neither the initial string nor the field
        // wrote still reads '~' afterwards.
        buffer.fill('~');
        // The + 1 takes the terminator along. Without it the '~' bytes behind the text would be
        // read as part of it.
        std::memcpy(buffer.data(), initial.c_str(), initial.size() + 1);
        push_keys(keys);
        // The end key is queued before the field starts, because entry_edit_text returns only on
        // Enter or Esc and runs on the calling thread.
        console.push_keycode(end);
        return entry_edit_text(&g_screen, buffer.data(), FILL, max_length);
    }
    // Nothing past the longer of the initial string and the field's max_length + 1 bytes.
    void expect_buffer_tail_untouched(size_t from) const {
        // ASSERT leaves the loop at the first wrong byte, so one overrun gives one message and not
        // a hundred.
        for (size_t i = from; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], '~') << "byte " << i;
    }
};

// One row of the key table. The field starts with the cursor behind the initial text, so the keys
// count back from the end unless they begin with Home.
struct KeyCase {
    const char* name;
    const char* initial;
    uint16_t max_length;
    std::vector<KeyCode> keys;
    const char* text;  // the buffer afterwards, and what the field's cells show
    // Counted from 0 within the text. A value equal to the text's length means just behind the
    // last character.
    int cursor;
};
// GoogleTest finds this by the argument's type and prints the name in a failure, where it would
// otherwise dump the struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class TextKeys : public EntryTextTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TextKeys, LeaveTextCursorAndCells) {
    const KeyCase& t = GetParam();
    EXPECT_EQ(run(t.initial, t.max_length, t.keys), ENTRY_ACCEPTED);
    EXPECT_STREQ(buffer.data(), t.text);
    expect_field_shows(t.text, t.max_length);
    expect_cursor_at(t.cursor);
    // Either length can be the larger. "abcdefgh" in a field of 5 occupies bytes 0 to 8, so the
    // check starts at 9 and not at 6; "abc" in a field of 10 starts it at 11.
    expect_buffer_tail_untouched(std::max<size_t>(std::strlen(t.initial) + 1, t.max_length + 1u));
    // Enter is the last key queued, so a key left over means the field returned before it had read
    // them all.
    EXPECT_EQ(console.keys_left(), 0u);
}

constexpr KeyCode L = KEY_LEFT, R = KEY_RIGHT, HOME = KEY_HOME, BS = KEY_BACKSPACE;

// The lambda at the end makes each row's name part of the test's name, so names must be unique and
// hold only letters, digits and underscores. To follow a row, start at the text's end: in
// BackspaceInside two Lefts take the cursor from 4 to 2, and Backspace removes the 'b' at 1,
// leaving "acd". In WordLeftFromTheEnd the search goes down from 7 and stops at 4, where 'c'
// follows a space. A full field refuses an insert wherever the cursor is, but an overwrite only
// once the cursor has reached max_length.
INSTANTIATE_TEST_SUITE_P(
    Field, TextKeys,
    ::testing::Values(
        KeyCase{"EnterKeepsTheText", "hello", 10, {}, "hello", 5}, KeyCase{"EmptyShowsOnlyTheFill", "", 10, {}, "", 0},
        KeyCase{"TypingAppends", "ab", 10, {'c', 'd'}, "abcd", 4},
        KeyCase{"CtrlYErasesAll", "hello", 10, {KEY_CTRL_Y}, "", 0},
        KeyCase{"CtrlYThenTyping", "hello", 10, {KEY_CTRL_Y, 'x'}, "x", 1},
        KeyCase{"CtrlYOnEmptyDoesNothing", "", 10, {KEY_CTRL_Y}, "", 0},
        KeyCase{"BackspaceAtTheEnd", "abc", 10, {BS}, "ab", 2},
        KeyCase{"BackspaceInside", "abcd", 10, {L, L, BS}, "acd", 1},
        KeyCase{"BackspaceAtZeroDoesNothing", "abc", 10, {HOME, BS}, "abc", 0},
        KeyCase{"DelInside", "abcd", 10, {HOME, R, KEY_DEL}, "acd", 1},
        KeyCase{"DelOfTheLastCharacter", "abcd", 10, {L, KEY_DEL}, "abc", 3},
        KeyCase{"DelAtTheEndDoesNothing", "abc", 10, {KEY_DEL}, "abc", 3},
        KeyCase{"F6ErasesToTheEnd", "abcdef", 10, {HOME, R, R, KEY_F6}, "ab", 2},
        KeyCase{"F6AtZeroErasesAll", "abc", 10, {HOME, KEY_F6}, "", 0},
        KeyCase{"F6AtTheEndDoesNothing", "abc", 10, {KEY_F6}, "abc", 3}, KeyCase{"Home", "abc", 10, {HOME}, "abc", 0},
        KeyCase{"End", "abc", 10, {HOME, KEY_END}, "abc", 3}, KeyCase{"Left", "abc", 10, {L}, "abc", 2},
        KeyCase{"LeftAtZeroStays", "abc", 10, {HOME, L}, "abc", 0}, KeyCase{"Right", "abc", 10, {HOME, R}, "abc", 1},
        KeyCase{"RightAtTheEndStays", "abc", 10, {R}, "abc", 3},
        KeyCase{"InsertInside", "abc", 10, {HOME, R, 'x'}, "axbc", 2},
        KeyCase{"OverwriteInside", "abc", 10, {HOME, KEY_INS, 'x', 'y'}, "xyc", 2},
        KeyCase{"OverwriteAtTheEndAppends", "abc", 10, {KEY_INS, 'd'}, "abcd", 4},
        KeyCase{"InsTwiceIsInsertAgain", "abc", 10, {HOME, KEY_INS, KEY_INS, 'x'}, "xabc", 1},
        KeyCase{"FullFieldRefusesInsertInside", "abc", 3, {HOME, 'x'}, "abc", 0},
        KeyCase{"FullFieldRefusesAtTheEnd", "abc", 3, {'x'}, "abc", 3},
        KeyCase{"FullFieldOverwritesInside", "abc", 3, {L, KEY_INS, 'x'}, "abx", 3},
        KeyCase{"FullFieldOverwriteStopsAtTheEnd", "abc", 3, {KEY_INS, 'x'}, "abc", 3},
        KeyCase{"TypingStopsAtMaxLength", "", 3, {'a', 'b', 'c', 'd'}, "abc", 3},
        KeyCase{"LongerInitialTextIsCut", "abcdefgh", 5, {}, "abcde", 5},
        KeyCase{"WordRightOverASeparator", "a-b", 10, {HOME, KEY_CTRL_RIGHT}, "a-b", 2},
        KeyCase{"WordLeftBack", "a-b", 10, {HOME, KEY_CTRL_RIGHT, KEY_CTRL_LEFT}, "a-b", 0},
        KeyCase{"WordRightFromTheLastWord", "ab cd", 10, {L, KEY_CTRL_RIGHT}, "ab cd", 5},
        KeyCase{"WordRightOverSeveralSeparators", "ab ,_ cd", 10, {HOME, KEY_CTRL_RIGHT}, "ab ,_ cd", 6},
        KeyCase{"WordLeftFromInsideAWord", "ab cd", 10, {L, KEY_CTRL_LEFT}, "ab cd", 3},
        KeyCase{"WordLeftFromAWordStart", "ab cd", 10, {L, L, KEY_CTRL_LEFT}, "ab cd", 0},
        KeyCase{"WordLeftFromTheEnd", "ab  cd  ", 10, {KEY_CTRL_LEFT}, "ab  cd  ", 4},
        KeyCase{"WordLeftAtZeroStays", "ab", 10, {HOME, KEY_CTRL_LEFT}, "ab", 0},
        KeyCase{"WordRightAtTheEndStays", "ab", 10, {KEY_CTRL_RIGHT}, "ab", 2},
        KeyCase{"Alt1LowersACapital", "Ab", 10, {HOME, KEY_ALT_1}, "ab", 0},
        KeyCase{"Alt1LeavesLowerCase", "ab", 10, {HOME, KEY_ALT_1}, "ab", 0},
        KeyCase{"Alt2RaisesALowerCase", "ab", 10, {HOME, R, KEY_ALT_2}, "aB", 1},
        KeyCase{"Alt2LeavesACapital", "AB", 10, {HOME, KEY_ALT_2}, "AB", 0},
        KeyCase{"Alt3SwapsBothWays", "aB", 10, {HOME, KEY_ALT_3, R, KEY_ALT_3}, "Ab", 1},
        KeyCase{
            "CaseKeysLeaveDigitsAndMarks", "1-", 10, {HOME, KEY_ALT_1, KEY_ALT_2, KEY_ALT_3, R, KEY_ALT_3}, "1-", 1},
        KeyCase{"CaseKeysDoNothingAtTheEnd", "ab", 10, {KEY_ALT_2, KEY_ALT_3}, "ab", 2},
        KeyCase{"ControlAndHighCodesAreCharacters", "", 10, {9, 10, 127, 0xE1, '@', '%'}, "\t\n\x7f\xe1@%", 6},
        // A loaded backspace or newline is a cell like any other, also when the text is
        // reprinted after an insert.
        KeyCase{"LoadedControlCodesStayInTheField", "a\bb\nc", 10, {KEY_HOME, 'x'}, "xa\bb\nc", 1},
        KeyCase{"UnboundKeysDoNothing",
                "abc",
                10,
                {KEY_UP, KEY_DOWN, KEY_PGUP, KEY_PGDN, KEY_F1, 0x177, 0x176, 0x144},
                "abc",
                3},
        KeyCase{"EditingAMiddleWord",
                "one two",
                10,
                {KEY_CTRL_LEFT, KEY_DEL, KEY_DEL, KEY_DEL, 's', 'i', 'x'},
                "one six",
                7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryTextTest, EscKeepsTheEditedText) {
    // Esc changes the result and not the text, since the edits were made in the caller's buffer.
    // Here "abc" becomes "abcd", then Home and Del leave "bcd" with the cursor on its first
    // character.
    EXPECT_EQ(run("abc", 10, {'d', HOME, KEY_DEL}, KEY_ESC), ENTRY_CANCELLED);
    EXPECT_STREQ(buffer.data(), "bcd");
    expect_field_shows("bcd", 10);
    expect_cursor_at(0);
}

TEST_F(EntryTextTest, LongerInitialTextIsCutAlsoOnEsc) {
    // No key but Esc is sent, so the cut from 85 to 72 characters is no edit of the user's, and
    // cancelling does not bring the rest back.
    EXPECT_EQ(run(std::string(85, 'x'), 72, {}, KEY_ESC), ENTRY_CANCELLED);
    EXPECT_EQ(std::strlen(buffer.data()), 72u);
    expect_field_shows(std::string(72, 'x'), 72);
}

TEST_F(EntryTextTest, ColoursAreTheCallersAndTheFills) {
    // Set before the field starts. The text must take this attribute, and it must still be the
    // screen's current one when the field has returned.
    screen_set_attr(&g_screen, 0x4E);
    buffer.fill(0);
    std::strcpy(buffer.data(), "ab");
    // These keys write cells in different ways: 'c' is appended, Backspace gives its cell back to
    // the fill, and Alt-2 prints a capital over the 'a'.
    push_keys({'c', BS, KEY_HOME, KEY_ALT_2, KEY_ENTER});
    entry_edit_text(&g_screen, buffer.data(), FILL, 5);
    EXPECT_STREQ(buffer.data(), "Ab");
    EXPECT_EQ(g_screen.attribute, 0x4E);
    // The page counts from 0, so columns 14 and 15 hold "Ab". Column 16 is where 'c' was typed and
    // erased, and it must have both the fill's character and the fill's colour again.
    EXPECT_EQ(page_attr(14, 9), 0x4E);
    EXPECT_EQ(page_attr(15, 9), 0x4E);
    EXPECT_EQ(page_char(16, 9), '.');
    EXPECT_EQ(page_attr(16, 9), FILL_ATTR);
}

TEST_F(EntryTextTest, CursorShapeFollowsTheModeAndEndsAsAnUnderline) {
    // In nanoseconds, so 100 ms. Spacing the keys leaves time for a picture to be presented while
    // the field waits for the next one.
    const int64_t step = 100'000'000;
    console.push_keycode(KEY_INS, step);
    console.push_keycode(KEY_ENTER, 2 * step);
    buffer.fill(0);
    entry_edit_text(&g_screen, buffer.data(), FILL, 5);
    ASSERT_GE(console.frames().size(), 2u);
    // The first picture is from before Ins arrives, so it has the tall cursor of insert mode.
    const Frame& insert_mode = console.frames()[0].frame;
    EXPECT_EQ(insert_mode.cursor_start, 1);
    EXPECT_EQ(insert_mode.cursor_end, 8);
    // The last picture is from after Ins, when only the two lowest lines of the cursor are left.
    const Frame& overwrite_mode = console.frames().back().frame;
    EXPECT_EQ(overwrite_mode.cursor_start, 7);
    EXPECT_EQ(overwrite_mode.cursor_end, 8);
    expect_cursor_at(0);

    // The next run starts in insert mode again.
    console.clear_frames();
    // The times go on from those of the first run, whose Enter came at 2 * step.
    console.push_keycode('a', 3 * step);
    console.push_keycode(KEY_ENTER, 4 * step);
    entry_edit_text(&g_screen, buffer.data(), FILL, 5);
    ASSERT_FALSE(console.frames().empty());
    // The earlier frames were cleared, so this is the second run's first picture. The tall cursor
    // is back although the first run ended in overwrite mode, because the mode is kept in the
    // EntryField local to each call.
    EXPECT_EQ(console.frames()[0].frame.cursor_start, 1);
    EXPECT_STREQ(buffer.data(), "a");  // inserted at the start of an empty text
}

// When the key under test arrives the field either draws at once, or first waits for the
// start of a vertical retrace and redraws then: the picture presented before the next key
// shows which.
struct DrawCase {
    const char* name;
    const char* initial;
    std::vector<KeyCode> before;  // keys that set the field up
    // The one key whose drawing is timed. The keys in `before` and the closing Enter only surround
    // it.
    KeyCode key;
    bool waits_for_retrace;
    const char* text;
};
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class TextDrawing : public EntryTextTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(TextDrawing, OneCellAtOnceLargerChangesAfterTheRetrace) {
    const DrawCase& t = GetParam();
    const int64_t step = 100'000'000;  // 100 ms, well clear of one display refresh
    int64_t at = 3'000'000;            // 3 ms past a whole number of steps: not a retrace
    // Each key is put one step after the one before it. With two setup keys they arrive at 103 and
    // 203 ms, the key under test at 303 ms and Enter at 403 ms.
    for (KeyCode k : t.before) console.push_keycode(k, at += step);
    const int64_t key_at = at += step;
    console.push_keycode(t.key, key_at);
    console.push_keycode(KEY_ENTER, at += step);
    buffer.fill(0);
    // The buffer is set up here and not through run(), which queues its keys without times.
    std::strcpy(buffer.data(), t.initial);
    entry_edit_text(&g_screen, buffer.data(), FILL, 10);
    EXPECT_STREQ(buffer.data(), t.text);

    const RecordedFrame* shown = nullptr;
    // Pictures from the setup keys are older than key_at and are passed over. Of the later ones
    // the last is kept, so the cells are compared with the finished drawing.
    for (const RecordedFrame& f : console.frames())
        if (f.at_ns >= key_at) shown = &f;
    ASSERT_NE(shown, nullptr) << "the key changed nothing on screen";
    // From picoseconds to the nanoseconds that the frames and keys are timed in.
    const int64_t frame_ns = VGA_FRAME_PS / 1000;
    if (t.waits_for_retrace) {
        // A picture stamped with the key's own time would mean that the field drew without
        // waiting.
        EXPECT_GT(shown->at_ns, key_at);
        EXPECT_LE(shown->at_ns, key_at + frame_ns + 100'000);  // a retrace under way is let pass
    } else {
        // Exact equality is meant: no time may pass between the key and the picture that shows its
        // effect.
        EXPECT_EQ(shown->at_ns, key_at);
    }
    // All ten cells are compared, not just the text, so characters left behind by a shorter text
    // are caught. After F6 on "abc" the row must be ten dots.
    for (size_t i = 0; i < 10; ++i) {
        const uint8_t expected = i < std::strlen(t.text) ? t.text[i] : '.';
        // START_COLUMN and START_ROW count from 1 and the frame's cells from 0.
        EXPECT_EQ(shown->frame.char_at(START_COLUMN - 1 + static_cast<int>(i), START_ROW - 1), expected)
            << "cell " << i;
    }
}

// What decides is how many cells change. Appending 'c' to "ab" writes one cell and is drawn at
// once, while inserting 'x' in front of "ab" rewrites three and waits. Backspace is in both
// groups: at the end it clears one cell, inside the text it also moves what follows.
INSTANTIATE_TEST_SUITE_P(Field, TextDrawing,
                         ::testing::Values(DrawCase{"AppendAtOnce", "ab", {}, 'c', false, "abc"},
                                           DrawCase{"OverwriteAtOnce", "ab", {KEY_HOME, KEY_INS}, 'x', false, "xb"},
                                           DrawCase{"CaseAtOnce", "ab", {KEY_HOME}, KEY_ALT_2, false, "Ab"},
                                           DrawCase{"BackspaceAtTheEndAtOnce", "ab", {}, KEY_BACKSPACE, false, "a"},
                                           DrawCase{"MovingAtOnce", "ab", {}, KEY_LEFT, false, "ab"},
                                           DrawCase{"InsertInsideWaits", "ab", {KEY_HOME}, 'x', true, "xab"},
                                           DrawCase{
                                               "BackspaceInsideWaits", "abc", {KEY_LEFT}, KEY_BACKSPACE, true, "ac"},
                                           DrawCase{"DelWaits", "abc", {KEY_HOME}, KEY_DEL, true, "bc"},
                                           DrawCase{"CtrlYWaits", "abc", {}, KEY_CTRL_Y, true, ""},
                                           DrawCase{"F6Waits", "abc", {KEY_HOME}, KEY_F6, true, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A field may end in the row's last column. Once its text reaches that column the cursor
// stands just past the row's end; whatever keys follow, the field keeps to its own cells, the
// screen does not scroll, and the screen and BIOS cursors stay with the text on its row.
struct LastColumnCase {
    const char* name;
    // Counted from 1. Row 25 is the screen's last, where going past the end of the row could
    // scroll the page.
    int row;
    const char* initial;
    std::vector<KeyCode> keys;
    const char* text;
    // Counted from 0 in the text, so 5 is the position just past column 80.
    int cursor;
};
void PrintTo(const LastColumnCase& c, std::ostream* os) { *os << c.name; }

class FieldEndingAtTheLastColumn : public EntryTextTest, public ::testing::WithParamInterface<LastColumnCase> {};

TEST_P(FieldEndingAtTheLastColumn, KeepsToItsCellsAndRow) {
    const LastColumnCase& t = GetParam();
    constexpr int width = 5, column = 76;  // cells in columns 76 to 80
    // The field starts where the screen's cursor stands, so this must come before run().
    screen_goto(&g_screen, column, static_cast<uint8_t>(t.row));
    EXPECT_EQ(run(t.initial, width, t.keys), ENTRY_ACCEPTED);
    EXPECT_STREQ(buffer.data(), t.text);
    const int row0 = t.row - 1;
    // The whole page is compared, because a stray character would land in the next row and a
    // scroll would move every row.
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
            // The index within the field: page column 75 gives 0 and 79 gives 4, while columns to
            // the left give negative values.
            const int i = c - (column - 1);
            const bool in_field = r == row0 && i >= 0 && i < width;
            const bool is_text = in_field && i < static_cast<int>(std::strlen(t.text));
            // Three kinds of cell are told apart: text, fill behind the text, and the untouched
            // blank page around the field.
            const uint8_t ch = is_text ? static_cast<uint8_t>(t.text[i]) : in_field ? '.' : ' ';
            const uint8_t attr = is_text ? TEXT_ATTR : in_field ? FILL_ATTR : 0x07;
            ASSERT_EQ(page_char(c, r), ch) << "column " << c + 1 << ", row " << r + 1;
            ASSERT_EQ(page_attr(c, r), attr) << "column " << c + 1 << ", row " << r + 1;
        }
    }
    const int cell = 80 * row0 + column - 1 + t.cursor;  // just past the row: the next row's first
    // The screen's cursor counts two for each cell. For row 10 and cursor 5 the cell is 80 * 9 +
    // 75 + 5 = 800, so 1600 is expected.
    EXPECT_EQ(g_screen.cursor, 2 * cell);
    const PcCursorInfo bios = pc_video_read_cursor(0);
    // Folding row and column into one number lets the position past the row's end match either as
    // column 80 of its own row or as column 0 of the next.
    EXPECT_EQ(bios.row * 80 + bios.column, cell);
}

// The overwrite that ends most of these rows shows where the cursor really is. In
// CaseKeyOnTheLastCell, 'e' fills column 80, Left and Alt-2 make it 'E', and a further Left puts
// 'Z' on index 3: "abcZE" with the cursor at 4. Had the case key left the cursor one cell off, 'Z'
// would land elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Field, FieldEndingAtTheLastColumn,
    ::testing::Values(
        LastColumnCase{"FullFromTheStartThenLeftAndOverwrite", 10, "abcde", {L, KEY_INS, 'Z'}, "abcdZ", 5},
        LastColumnCase{"TypedFullThenLeftAndOverwrite", 10, "abc", {'d', 'e', L, KEY_INS, 'Z'}, "abcdZ", 5},
        LastColumnCase{"TypedFullOnTheLastRow", 25, "abc", {'d', 'e', L, KEY_INS, 'Z'}, "abcdZ", 5},
        LastColumnCase{"BackspaceAtTheEndOfAFullText", 10, "abcde", {BS}, "abcd", 4},
        LastColumnCase{"BackspaceAtTheEndOnTheLastRow", 25, "abcd", {'e', BS, BS}, "abc", 3},
        LastColumnCase{"EndOfAFullTextThenLeftAndOverwrite", 10, "abcde", {HOME, KEY_END, L, KEY_INS, 'Y'}, "abcdY", 5},
        LastColumnCase{"CaseKeyOnTheLastCell", 10, "abcd", {'e', L, KEY_ALT_2, L, KEY_INS, 'Z'}, "abcZE", 4},
        LastColumnCase{
            "CaseKeyOnTheLastCellOfTheLastRow", 25, "abcde", {HOME, KEY_END, L, KEY_ALT_3, KEY_INS, 'Z'}, "abcdZ", 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EntryWordChar, LettersAndDigitsOnly) {
    // The edges of each range and their neighbours, a few marks, control and high codes.
    constexpr struct {
        // Unsigned, so that codes from 0x80 up reach the function as they are and do not turn
        // negative.
        uint8_t ch;
        int word;
    } cases[] = {{'a', 1}, {'z', 1}, {'A', 1},  {'Z', 1},  {'0', 1},  {'9', 1}, {'m', 1}, {'`', 0},
                 {'{', 0}, {'@', 0}, {'[', 0},  {'/', 0},  {':', 0},  {'_', 0}, {'-', 0}, {' ', 0},
                 {0, 0},   {9, 0},   {0x7F, 0}, {0x80, 0}, {0xE1, 0}, {0xFF, 0}};
    // Converted to int so that a failure prints the code as a number, since many of these codes
    // have no printable character.
    for (const auto& c : cases) EXPECT_EQ(entry_is_word_char(c.ch), c.word) << int{c.ch};
}

}  // namespace
