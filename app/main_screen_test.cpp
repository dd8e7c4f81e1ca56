// The main screen: its exact cells for a sample record, the death saying's split over two rows,
// texts with colour codes and format characters, over-long texts.
#include <cstring>

#include "app/editor_test_util.h"
#include "screen/markup.h"

namespace editor_test {
namespace {

// An attribute from `column` on, up to the next run.
struct AttrRun {
    int column;
    uint8_t attr;
};

class MainScreen : public EditorFixture {
protected:
    // Loads `table` (with the effects on, unless told otherwise) and draws the current monster.
    void draw(const EnemyTable& table, bool effects = true) {
        write_file(table_bytes(table));
        char program[] = "vesk-edit";
        char option[] = "-N";
        char* argv[] = {program, effects ? nullptr : option, nullptr};
        ASSERT_EQ(editor_start(&state, effects ? 1 : 2, argv), EDITOR_RUNNING);
        editor_draw_main_screen(&state);
    }
    void TearDown() override {
        editor_destroy_boxes(&state);
        EditorFixture::TearDown();
    }

    static void expect_row(int row, const std::string& text, const std::vector<AttrRun>& v) {
        EXPECT_EQ(row_text(row), padded(text)) << "row " << row + 1;
        for (size_t i = 0; i < v.size(); ++i) {
            const int end = i + 1 < v.size() ? v[i + 1].column : 80;
            for (int c = v[i].column; c < end; ++c)
                EXPECT_EQ(attr_at(c, row), v[i].attr) << "row " << row + 1 << " column " << c + 1;
        }
    }

    // The runs of a field line: the label's first letter, `rest` more letters, dots up to the
    // bracket in column 27, the value from column 28 and its closing bracket.
    static std::vector<AttrRun> field_runs(int rest, int value_length) {
        const int dots = 27 - 8 - rest - 1;
        return {{0, 0x07},
                {1, 0x01},
                {2, 0x1F},
                {3, 0x09},
                {4, 0x07},
                {7, 0x0B},
                {8, 0x03},
                {8 + rest, 0x01},
                {8 + rest + dots, 0x08},
                {27, 0x07},
                {27 + value_length, 0x0F},
                {28 + value_length, 0x07}};
    }
    static void expect_field_row(int row, const std::string& text, int rest, int value_length) {
        expect_row(row, text, field_runs(rest, value_length));
    }

    EditorState state;
};

const std::string DOTS7 = "\xFA\xFA\xFA\xFA\xFA\xFA\xFA";

EnemyTable toad_table() {
    EnemyTable t = sample_table();
    EnemyRecord& r = t[0];
    put_text(r, NAME_OFFSET, "Gloomy Toad");
    put_number(r, STRENGTH_OFFSET, 42);
    put_number(r, GOLD_OFFSET, -7);
    put_text(r, WEAPON_OFFSET, "Soggy Twig");
    put_number(r, EXPERIENCE_OFFSET, 1234);
    put_number(r, HIT_POINTS_OFFSET, 99);
    put_text(r, SAYING_OFFSET, "I shall return from the swamp, mark my words, you rotten elf!");
    return t;
}

TEST_F(MainScreen, ShowsEveryRowOfTheFirstMonsterExactly) {
    draw(toad_table());
    const std::string rule(76, '\xC4');
    expect_row(0, " \xDA" + rule + "\xBF", {{0, 0x07}, {1, 0x08}, {2, 0x07}});
    expect_row(1,
               " \xB3 [SpFX]" + std::string(18, ' ') + "VESK Monster Editor v1.0\xE1" +
                   std::string(20, ' ') + "[001] \xB3",
               {{0, 0x07},
                {1, 0x08},
                {3, 0x01},
                {4, 0x0F},
                {8, 0x09},
                {27, 0x0A},
                {33, 0x02},
                {40, 0x0A},
                {41, 0x02},
                {48, 0x0F},
                {51, 0x04},
                {72, 0x01},
                {73, 0x08},
                {76, 0x09},
                {78, 0x07}});
    expect_row(2, " \xC0" + rule + "\xD9", {{0, 0x07}, {1, 0x08}, {78, 0x07}});
    expect_row(3, "", {{0, 0x07}});
    expect_field_row(4, " [1] - Monster Name" + DOTS7 + "[Gloomy Toad]", 11, 11);
    expect_field_row(5, " [2] - Monster Strength\xFA\xFA\xFA[42]", 15, 2);
    expect_field_row(6, " [3] - Monster Gold" + DOTS7 + "[-7]", 11, 2);
    expect_field_row(7, " [4] - Monster Weapon\xFA\xFA\xFA\xFA\xFA[Soggy Twig]", 13, 10);
    expect_field_row(8, " [5] - Experience Points\xFA\xFA[1234]", 16, 4);
    expect_field_row(9, " [6] - Monster Hit Points\xFA[99]", 17, 2);
    expect_field_row(
        10, " [7] - Death Saying" + DOTS7 + "[I shall return from the swamp, mark my words, you]",
        11, 49);
    expect_row(11, std::string(26, ' ') + "[rotten elf!]",
               {{0, 0x07}, {26, 0x08}, {27, 0x07}, {38, 0x0F}, {39, 0x07}});
    for (int row : {12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23}) expect_row(row, "", {{0, 0x07}});
    expect_row(14, " [Level #01: Monster #01] : ",
               {{0, 0x07},
                {1, 0x08},
                {2, 0x05},
                {8, 0x07},
                {9, 0x0F},
                {11, 0x09},
                {13, 0x05},
                {21, 0x07},
                {22, 0x0F},
                {24, 0x08},
                {26, 0x09},
                {28, 0x07}});
    expect_row(24,
               "  [\x18,\x19] - Change Current Level   [\x11,\x10] - Change Current Monster   "
               "[ESC] - Exits ",
               {{0, 0x07},  {1, 0x19},  {3, 0x0B},  {4, 0x03},  {5, 0x0B},  {6, 0x19},  {7, 0x1C},
                {10, 0x17}, {11, 0x1F}, {17, 0x17}, {18, 0x1F}, {25, 0x17}, {26, 0x1F}, {33, 0x19},
                {34, 0x0B}, {35, 0x03}, {36, 0x0B}, {37, 0x19}, {38, 0x1C}, {41, 0x17}, {42, 0x1F},
                {48, 0x17}, {49, 0x1F}, {56, 0x17}, {57, 0x1F}, {66, 0x19}, {67, 0x0B}, {70, 0x19},
                {72, 0x1C}, {74, 0x17}, {75, 0x1F}});

    const PcCursorInfo cursor = pc_video_read_cursor(0);
    EXPECT_EQ(cursor.column, 28);
    EXPECT_EQ(cursor.row, 14);
    EXPECT_EQ(cursor.start_line, 7);
    EXPECT_EQ(cursor.end_line, 8);
    EXPECT_EQ(g_screen.attribute, 0x07);
    EXPECT_EQ(g_screen.target, 0);
    EXPECT_NE(g_screen.track_hw_cursor, 0);
}

TEST_F(MainScreen, ShowsTheEffectsIndicatorDarkWhenTheyAreOff) {
    draw(toad_table(), false);
    for (int c = 4; c < 8; ++c) EXPECT_EQ(attr_at(c, 1), 0x08);
}

TEST_F(MainScreen, ShowsTheLastRecordWithThreeDigits) {
    write_sample();
    char program[] = "vesk-edit";
    char* argv[] = {program, nullptr};
    ASSERT_EQ(editor_start(&state, 1, argv), EDITOR_RUNNING);
    state.level = 11;
    state.monster = 9;
    editor_draw_main_screen(&state);
    EXPECT_EQ(row_text(1).substr(72, 5), "[131]");
    EXPECT_EQ(row_text(14).substr(0, 28), " [Level #12: Monster #10] : ");
    EXPECT_EQ(row_text(4).substr(26, 18), "[Glass Beetle 131]");
}

// A colour code in a text colours it; a % in it is printed as it stands.
TEST_F(MainScreen, PrintsTextsAsDataWithTheirColourCodes) {
    EnemyTable t = sample_table();
    put_text(t[0], NAME_OFFSET, "@0E@Gold%s%n%d");
    draw(t);
    EXPECT_EQ(row_text(4).substr(26, 12), "[Gold%s%n%d]");
    for (int c = 27; c < 37; ++c) EXPECT_EQ(attr_at(c, 4), 0x0E) << c;
    EXPECT_EQ(attr_at(37, 4), 0x0F);
}

// Control bytes in a text show as their glyphs in one cell each and never move the layout.
TEST_F(MainScreen, ShowsControlBytesInTextsAsGlyphs) {
    EnemyTable t = sample_table();
    put_text(t[0], NAME_OFFSET, "A\nB\bC\rD\x1B");
    put_text(t[0], SAYING_OFFSET, "\n\n\n");
    draw(t);
    EXPECT_EQ(row_text(4).substr(26, 10), "[A\nB\bC\rD\x1B]");
    EXPECT_EQ(row_text(10).substr(26, 5), "[\n\n\n]");
    EXPECT_EQ(row_text(5).substr(0, 27), " [2] - Monster Strength\xFA\xFA\xFA[");
    EXPECT_EQ(row_text(14).substr(0, 28), " [Level #01: Monster #01] : ");
}

// Texts longer than their limit show their first 51 (85) characters and stay as loaded.
TEST_F(MainScreen, ShowsOverLongTextsCutWithoutChangingTheRecord) {
    EnemyTable t = sample_table();
    const std::string name60(60, 'n');
    std::string saying100;
    for (int i = 0; i < 100; ++i) saying100 += static_cast<char>('a' + i % 26);
    put_text(t[0], NAME_OFFSET, name60);
    put_text(t[0], SAYING_OFFSET, saying100);
    t[0].bytes[WEAPON_OFFSET] = 255;  // a length past the 60-byte area
    draw(t);
    const EnemyRecord before = g_enemy_table[0];
    editor_draw_main_screen(&state);
    EXPECT_EQ(row_text(4).substr(26, 53), "[" + std::string(51, 'n') + "]");
    EXPECT_EQ(row_text(10).substr(26, 53), "[" + saying100.substr(0, 51) + "]");
    EXPECT_EQ(row_text(11).substr(26, 36), "[" + saying100.substr(51, 34) + "]");
    EXPECT_EQ(std::memcmp(before.bytes.data(), g_enemy_table[0].bytes.data(), ENEMY_RECORD_SIZE),
              0);
    EXPECT_EQ(g_enemy_table[0].bytes[NAME_OFFSET], 60);
    EXPECT_EQ(g_enemy_table[0].bytes[SAYING_OFFSET], 100);
}

struct SplitCase {
    const char* what;
    std::string saying;
    std::string row11;  // the text inside the brackets
    std::string row12;  // empty: one row only
};

std::string letters(int n) { return std::string(static_cast<size_t>(n), 'x'); }

std::vector<SplitCase> split_cases() {
    std::string blank40 = letters(52);
    blank40[40] = ' ';
    std::string no_blank = letters(60);
    no_blank[34] = ' ';  // below the search range
    no_blank[52] = ' ';  // above it
    std::string blank51 = letters(70);
    blank51[51] = ' ';
    blank51[40] = ' ';
    std::string blank35 = letters(53);
    blank35[35] = ' ';
    return {
        {"51 characters on one row", letters(51), letters(51), ""},
        {"52 with a blank at 40", blank40, letters(40), letters(11)},
        {"60 without a blank from 35 to 51", no_blank, no_blank.substr(0, 51), no_blank.substr(51)},
        {"the highest blank wins", blank51, blank51.substr(0, 51), letters(18)},
        {"a blank at 35 still counts", blank35, letters(35), letters(17)},
        {"empty", "", "", ""},
    };
}

TEST_F(MainScreen, SplitsTheDeathSayingAtTheRightBlank) {
    for (const SplitCase& c : split_cases()) {
        SCOPED_TRACE(c.what);
        EnemyTable t = sample_table();
        put_text(t[0], SAYING_OFFSET, c.saying);
        write_file(table_bytes(t));
        char program[] = "vesk-edit";
        char option[] = "-n";
        char* argv[] = {program, option, nullptr};
        ASSERT_EQ(editor_start(&state, 2, argv), EDITOR_RUNNING);
        const EnemyRecord before = g_enemy_table[0];
        editor_draw_main_screen(&state);
        EXPECT_EQ(row_text(10).substr(26),
                  padded(std::string(26, ' ') + "[" + c.row11 + "]").substr(26));
        const std::string row12 = c.row12.empty() ? "" : std::string(26, ' ') + "[" + c.row12 + "]";
        EXPECT_EQ(row_text(11), padded(row12));
        EXPECT_EQ(
            std::memcmp(before.bytes.data(), g_enemy_table[0].bytes.data(), ENEMY_RECORD_SIZE), 0);
        editor_destroy_boxes(&state);
        state = EditorState{};
    }
}

TEST(SayingSplit, PicksTheHighestBlankFrom35To51) {
    struct Case {
        std::string text;
        SayingSplit expected;
    };
    std::string a = letters(52);
    a[40] = ' ';
    std::string b = letters(60);
    std::string c = letters(85);
    c[51] = ' ';
    std::string d = letters(60);
    d[35] = ' ';
    d[36] = ' ';
    const Case cases[] = {
        {letters(51), {51, -1}}, {a, {40, 41}}, {b, {51, 51}}, {c, {51, 52}}, {d, {36, 37}},
    };
    for (const Case& k : cases) {
        const SayingSplit s = editor_split_saying(k.text.c_str(), static_cast<int>(k.text.size()));
        EXPECT_EQ(s.first_length, k.expected.first_length) << k.text;
        EXPECT_EQ(s.second_start, k.expected.second_start) << k.text;
    }
}

TEST(ScreenStrings, FillTheirRowExactly) {
    EXPECT_EQ(markup_visible_length(EDITOR_MAIN_KEY_HELP), 80);
    EXPECT_EQ(markup_visible_length(EDITOR_FIELD_KEY_HELP), 80);
    EXPECT_EQ(markup_visible_length(EDITOR_EXIT_STATUS_LINE), 80);
}

}  // namespace
}  // namespace editor_test
