// The numeric entry field: its guard, the digits it takes and refuses, the value it leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "fields/entry_fields.h"
#include "fields/entry_test_util.h"

namespace {

using namespace entry_test;

struct GuardCase {
    const char* candidate;
    int refused;
};

TEST(EntryNumberTooLarge, RefusesTenDigitNumbersFrom2100000000) {
    // The guard goes by length and the first two digits. 999999999 passes because it is shorter
    // than ten; 2099999999 passes on its 2 and 0, 2100000000 fails on its 2 and 1, and a first
    // digit above 2 fails at once.
    constexpr GuardCase cases[] = {{"", 0},           {"5", 0},          {"999999999", 0},  {"0999999999", 0},
                                   {"1999999999", 0}, {"2000000000", 0}, {"2099999999", 0}, {"2100000000", 1},
                                   {"2199999999", 1}, {"2900000000", 1}, {"3000000000", 1}, {"4294967295", 1},
                                   {"9999999999", 1}, {"0000000000", 0}};
    for (const GuardCase& c : cases) EXPECT_EQ(entry_number_too_large(c.candidate), c.refused) << c.candidate;
}

class EntryNumberTest : public EntryFixture {
protected:
    // Queues every key before the field starts, since entry_edit_number returns only after reading
    // Enter, Esc or Ctrl-C; `end` has to be one of these. The field starts where the global
    // screen's cursor stands, so a second run in one test must move it back first.
    EntryResult run(int32_t value, const std::vector<KeyCode>& keys, KeyCode end = KEY_ENTER) {
        push_keys(keys);
        console.push_keycode(end);
        return entry_edit_number(value, FILL);
    }
};

struct NumberCase {
    const char* name;
    int32_t value;
    std::vector<KeyCode> keys;
    const char* text;  // what the ten cells show at the end
    int cursor;
    // Differs from `text` above 2147483647: -1 is shown as 4294967295 and comes back as -1.
    int32_t result;  // entry_number_value
};
// GoogleTest finds this by name and signature and prints the case's name in failure messages
// instead of raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class NumberKeys : public EntryNumberTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberKeys, LeaveDigitsCursorAndValue) {
    const NumberCase& t = GetParam();
    // No case expects 12345, so a run that stores nothing fails.
    entry_number_value = 12345;  // whatever an earlier run left
    EXPECT_EQ(run(t.value, t.keys), ENTRY_ACCEPTED);
    EXPECT_EQ(entry_number_value, t.result);
    expect_field_shows(t.text, ENTRY_NUMBER_DIGITS);
    expect_cursor_at(t.cursor);
    // The closing Enter counts too: a field that ended early would leave keys behind.
    EXPECT_EQ(console.keys_left(), 0u);
}

constexpr KeyCode L = KEY_LEFT, R = KEY_RIGHT, HOME = KEY_HOME, BS = KEY_BACKSPACE, INS = KEY_INS;

// Each case starts with the cursor behind the last digit, so edits inside the number first move
// there with Left or Home. In MinusOneOverwriteFirstWithOne the cells show 4294967295; typed over
// the 4, the digits 2, 3 and 9 are refused and the cursor stays, then 1 gives 1294967295.
// NineDigitCandidateAccepted takes a leading 9 because Backspace has already cut the text to nine
// digits. The case names become part of the test names, so they must be unique and hold no spaces
// or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Field, NumberKeys,
    ::testing::Values(
        NumberCase{"ZeroShowsOneDigit", 0, {}, "0", 1, 0}, NumberCase{"ZeroThenFiveReadsFive", 0, {'5'}, "05", 2, 5},
        NumberCase{"NoZeroTypedFirst", 0, {HOME, '0'}, "0", 0, 0},
        NumberCase{"NoZeroOnAnEmptyText", 0, {BS, '0'}, "", 0, 0}, NumberCase{"EmptyTextIsZero", 7, {BS}, "", 0, 0},
        NumberCase{"DigitsAfterDeletingAreTyped", 0, {BS, '0', '7', '0'}, "70", 2, 70},
        NumberCase{"LeadingZeroLeftByDel", 105, {HOME, KEY_DEL}, "05", 0, 5},
        NumberCase{"InsertInside", 19, {L, '2'}, "129", 2, 129},
        NumberCase{"OverwriteInside", 19, {HOME, INS, '4'}, "49", 1, 49},
        NumberCase{"TenDigitsRefuseMore", 1234567890, {'1', HOME, R, '5'}, "1234567890", 1, 1234567890},
        NumberCase{
            "TenDigitsOverwriteWhenTheGuardAgrees", 1234567890, {HOME, INS, R, '0'}, "1034567890", 2, 1034567890},
        NumberCase{"TenDigitsOverwriteTheGuardRefuses", 1234567890, {HOME, INS, '2'}, "1234567890", 0, 1234567890},
        NumberCase{"LargestTypable", 209999999, {'9'}, "2099999999", 10, 2099999999},
        NumberCase{"2100000000Refused", 210000000, {'0'}, "210000000", 9, 210000000},
        NumberCase{"NineDigitCandidateAccepted", 2099999999, {BS, HOME, INS, '9'}, "909999999", 1, 909999999},
        NumberCase{"MinusOneComesBackUnchanged", -1, {}, "4294967295", 10, -1},
        NumberCase{"MinusOneRefusesEveryDigit", -1, {'1', '0', HOME, '1', '5'}, "4294967295", 0, -1},
        NumberCase{"MinusOneOverwriteFirstWithOne", -1, {HOME, INS, '2', '3', '9', '1'}, "1294967295", 1, 1294967295},
        NumberCase{"MinusOneBackspace", -1, {BS}, "429496729", 9, 429496729},
        NumberCase{"Int32MinShownUnsigned", INT32_MIN, {}, "2147483648", 10, INT32_MIN},
        NumberCase{"Int32MaxShown", INT32_MAX, {}, "2147483647", 10, INT32_MAX},
        NumberCase{"CtrlYErases", 4711, {KEY_CTRL_Y, '8'}, "8", 1, 8},
        NumberCase{"F6ErasesToTheEnd", 4711, {HOME, R, KEY_F6}, "4", 1, 4},
        NumberCase{"DelAtTheEndDoesNothing", 4711, {KEY_DEL}, "4711", 4, 4711},
        NumberCase{"HomeEndLeftRight", 4711, {HOME, R, R, L, KEY_END, L}, "4711", 3, 4711},
        NumberCase{"OverwriteAtTheEndAppends", 47, {INS, '1'}, "471", 3, 471},
        NumberCase{"NonDigitsAndTextKeysIgnored",
                   42,
                   {'a', ' ', '-', '+', 9, 0xE1, KEY_CTRL_LEFT, KEY_CTRL_RIGHT, KEY_ALT_1, KEY_ALT_2, KEY_ALT_3, KEY_UP,
                    KEY_PGDN, KEY_F1},
                   "42",
                   2,
                   42}),
    [](const auto& info) { return std::string(info.param.name); });

// Cancelling still stores what the cells hold: 100 loses its last 0 and takes the 5. Only the
// result tells the caller that the edit was cancelled.
TEST_F(EntryNumberTest, EscLeavesTheEditedNumberToo) {
    EXPECT_EQ(run(100, {BS, '5'}, KEY_ESC), ENTRY_CANCELLED);
    EXPECT_EQ(entry_number_value, 105);
    expect_field_shows("105", ENTRY_NUMBER_DIGITS);
}

TEST_F(EntryNumberTest, DrawsOnTheGlobalScreenInItsColour) {
    screen_goto(&g_screen, START_COLUMN, START_ROW);
    EXPECT_EQ(run(7, {'3'}), ENTRY_ACCEPTED);
    // The text 73 fills two cells: 0-based column START_COLUMN - 1 holds the 7, and START_COLUMN +
    // 1 is the first cell of fill.
    EXPECT_EQ(page_attr(START_COLUMN - 1, START_ROW - 1), TEXT_ATTR);
    EXPECT_EQ(page_attr(START_COLUMN + 1, START_ROW - 1), FILL_ATTR);
    EXPECT_EQ(g_screen.attribute, TEXT_ATTR);
}

// Typing every digit from an empty field in insert mode: the first may not be 0, the number
// stops at ten digits, and none of them above 2099999999.
TEST_F(EntryNumberTest, HoldingADigitStopsAtTheLargestAllowed) {
    // Backspace removes the starting 0. Nine of the twelve 9s go in; each later one would make
    // 9999999999, which the guard refuses.
    std::vector<KeyCode> keys = {BS};
    for (int i = 0; i < 12; ++i) keys.push_back('9');
    EXPECT_EQ(run(0, keys), ENTRY_ACCEPTED);
    EXPECT_EQ(entry_number_value, 999999999);

    // The first run left the cursor behind its ninth digit, and the next field would start there.
    screen_goto(&g_screen, START_COLUMN, START_ROW);
    // Ctrl-Y clears the 999999999 the field opens with. After 20, eight 9s fill the ten cells and
    // the last two are refused because the text is full.
    keys = {KEY_CTRL_Y, '2', '0'};
    for (int i = 0; i < 10; ++i) keys.push_back('9');
    EXPECT_EQ(run(entry_number_value, keys), ENTRY_ACCEPTED);
    EXPECT_EQ(entry_number_value, 2099999999);
}

// Ten digits that end in the row's last column: Backspace at the end turns the last cell back
// into the fill without touching the next row or scrolling, and Left then a digit in overwrite
// mode replaces the last digit, with the cursor behind it on the field's row.
TEST_F(EntryNumberTest, FieldEndingAtTheLastColumnKeepsToItsCells) {
    struct Case {
        int row;
        std::vector<KeyCode> keys;
        const char* digits;
        int32_t value;
    };
    // Row 10 would show a spill into the row below, row 25 a scroll of the whole screen.
    const Case cases[] = {{10, {BS}, "123456789", 123456789},
                          {25, {BS}, "123456789", 123456789},
                          {10, {KEY_LEFT, KEY_INS, '5'}, "1234567895", 1234567895},
                          {25, {KEY_HOME, KEY_END, KEY_LEFT, KEY_INS, '5'}, "1234567895", 1234567895}};
    constexpr int column = 71;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        SCOPED_TRACE(c.row);
        pc_machine_start(&console);  // a blank screen for each case
        screen_destroy(&g_screen, 0);
        screen_construct(&g_screen);
        screen_goto(&g_screen, column, static_cast<uint8_t>(c.row));
        screen_set_attr(&g_screen, TEXT_ATTR);
        EXPECT_EQ(run(1234567890, c.keys), ENTRY_ACCEPTED);
        EXPECT_EQ(entry_number_value, c.value);
        const std::string digits = c.digits;
        for (int r = 0; r < 25; ++r) {
            for (int col = 0; col < 80; ++col) {
                // Cell index within the field, negative to its left. It needs no upper bound: the
                // last column, 79, gives 9.
                const int i = col - (column - 1);
                const bool in_field = r == c.row - 1 && i >= 0;
                const bool is_digit = in_field && i < static_cast<int>(digits.size());
                ASSERT_EQ(page_char(col, r), is_digit   ? digits[i]
                                             : in_field ? '.'
                                                        : ' ')
                    << "column " << col + 1 << ", row " << r + 1;
            }
        }
        // With ten digits on row 25 this is 80 * 24 + 70 + 10 = 2000, one past the last cell. The
        // screen's cursor is a byte offset, two per cell, hence the doubling below.
        const int cell = 80 * (c.row - 1) + column - 1 + static_cast<int>(digits.size());
        EXPECT_EQ(g_screen.cursor, 2 * cell);
        const PcCursorInfo bios = pc_video_read_cursor(0);
        EXPECT_EQ(bios.row * 80 + bios.column, cell);
    }
}

}  // namespace
