// The main screen: its exact cells for a sample record, the death saying's split over two rows,
// texts with colour codes and format characters, over-long texts.
#include <cstring>

#include "app/editor_test_util.h"
#include "app/saying_split.h"
#include "screen/markup.h"

namespace editor_test {
namespace {

// The marks of the main screen's attributes on blue: the key help and the field numbers.
constexpr std::string_view MAIN_SCREEN_LEGEND = "w=1F b=19 r=1C g=17";

// Each test builds a data file image, starts the editor on it and compares the cells of the
// visible page. Tests that need another monster, or several starts, call start_editor themselves
// and then draw.
class MainScreen : public EditorFixture {
protected:
    // Loads `image` (with the effects on, unless told otherwise) and draws the current monster.
    void draw(const Bytes& image, bool effects = true) {
        write_file(image);
        // A failed ASSERT leaves only this helper, not the calling test, so the checks after it
        // would then run on a page that was never drawn.
        ASSERT_EQ(start_editor(&state, effects ? std::vector<const char*>{} : std::vector{"-N"}), EDITOR_RUNNING);
        editor_draw_main_screen(&state);
    }
    // The boxes belong to the state, so they are released before the base fixture takes down the
    // rest.
    void TearDown() override {
        editor_destroy_boxes(&state);
        EditorFixture::TearDown();
    }

    EditorState state;
};

// Only the first record differs from the sample image. Its saying has 61 characters with blanks at
// 49 and 56; the split takes the one at 49, so "you" ends the first row and "rotten elf!" starts
// the second. The negative gold checks that the sign is printed.
Bytes toad_image() {
    Bytes t = sample_image();
    put_text(t, 0, NAME_AT, "Gloomy Toad");
    put_number(t, 0, STRENGTH_AT, 42);
    put_number(t, 0, GOLD_AT, -7);
    put_text(t, 0, WEAPON_AT, "Soggy Twig");
    put_number(t, 0, EXPERIENCE_AT, 1234);
    put_number(t, 0, HIT_POINTS_AT, 99);
    put_text(t, 0, SAYING_AT, "I shall return from the swamp, mark my words, you rotten elf!");
    return t;
}

TEST_F(MainScreen, ShowsEveryRowOfTheFirstMonsterExactly) {
    draw(toad_image());
    // Each row's text and under it one mark per cell for its attribute (see mark_attr).
    const struct {
        // Counted from 0, while screen_goto counts from 1: the first field, printed at row 5, is
        // row 4 here.
        int row;
        const char* text;
        // May be shorter than the row, as the last mark repeats: "787" is a blank, a dark corner
        // and 07 up to the row's end.
        const char* marks;
    } rows[] = {
        {0, " ┌────────────────────────────────────────────────────────────────────────────┐", "787"},
        {1, " │ [SpFX]                  VESK Monster Editor v1.0ß                    [001] │",
         "7881FFFF9999999999999999999AAAAAA2222222A2222222FFF4444444444444444444441888997"},
        {2, " └────────────────────────────────────────────────────────────────────────────┘",
         "7888888888888888888888888888888888888888888888888888888888888888888888888888887"},
        {3, "", "7"},
        {4, " [1] - Monster Name·······[Gloomy Toad]", "71w9777B333333333331111111877777777777F7"},
        {5, " [2] - Monster Strength···[42]", "71w9777B333333333333333111877F7"},
        {6, " [3] - Monster Gold·······[-7]", "71w9777B333333333331111111877F7"},
        {7, " [4] - Monster Weapon·····[Soggy Twig]", "71w9777B33333333333331111187777777777F7"},
        {8, " [5] - Experience Points··[1234]", "71w9777B33333333333333331187777F7"},
        {9, " [6] - Monster Hit Points·[99]", "71w9777B333333333333333331877F7"},
        {10, " [7] - Death Saying·······[I shall return from the swamp, mark my words, you]",
         "71w9777B33333333333111111187777777777777777777777777777777777777777777777777F7"},
        {11, "                          [rotten elf!]", "77777777777777777777777777877777777777F7"},
        {14, " [Level #01: Monster #01] : ", "785555557FF99555555557FF88997"},
        {24, "  [↑,↓] - Change Level   [◄,►] - Change Monster   [F1] - Help   [ESC] - Exits   ",
         "7bbB3BbrrrgwwwwwwgwwwwwwwbB3BbrrrgwwwwwwgwwwwwwwwwbBBbrrrgwwwwwwbBBBbbrrgwwwwwww"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row + 1));
        expect_row(page_cells(r.row), r.text, r.marks, MAIN_SCREEN_LEGEND);
    }
    // With the 14 rows above, these make up all 25, so stray output anywhere on the page is
    // caught.
    for (int row : {12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23}) {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        expect_row(page_cells(row), "", "7");
    }

    // The position line is 28 characters long and is printed last, after the key help on the
    // bottom row, so the cursor ends up right behind it.
    const PcCursorInfo cursor = pc_video_read_cursor(0);
    EXPECT_EQ(cursor.column, 28);
    EXPECT_EQ(cursor.row, 14);
    EXPECT_EQ(cursor.start_line, 7);
    EXPECT_EQ(cursor.end_line, 8);
    EXPECT_EQ(g_screen.attribute, 0x07);
    // Drawing goes to the off-screen buffer, so the visible page must be selected again
    // afterwards, with the cursor tracked, or later output would not appear where the user looks.
    EXPECT_EQ(g_screen.target, 0);
    EXPECT_NE(g_screen.track_hw_cursor, 0);
}

TEST_F(MainScreen, ShowsTheEffectsIndicatorDarkWhenTheyAreOff) {
    draw(toad_image(), false);
    // Columns 4 to 7 hold "SpFX" between its brackets; with the effects on, the same cells are 0F.
    for (int c = 4; c < 8; ++c) EXPECT_EQ(page_attr(c, 1), 0x08);
}

TEST_F(MainScreen, ShowsTheLastRecordWithThreeDigits) {
    write_sample();
    ASSERT_EQ(start_editor(&state, {}), EDITOR_RUNNING);
    // Both count from 0 and are set by hand before the draw: they lead to record index 130, which
    // the header shows as 131. The name checked below carries the same number, so header and
    // record must agree.
    state.level = 11;
    state.monster = 9;
    editor_draw_main_screen(&state);
    EXPECT_EQ(page_text(72, 1, 5), "[131]");
    EXPECT_EQ(page_text(0, 14, 28), " [Level #12: Monster #10] : ");
    EXPECT_EQ(page_text(26, 4, 18), "[Glass Beetle 131]");
}

// A colour code in a text colours it; a % in it is printed as it stands.
TEST_F(MainScreen, PrintsTextsAsDataWithTheirColourCodes) {
    Bytes t = sample_image();
    // Ten characters remain once the colour code is taken out, filling columns 27 to 36. Used as a
    // format, %s and %n would reach for arguments that were never passed.
    put_text(t, 0, NAME_AT, "@0E@Gold%s%n%d");
    draw(t);
    EXPECT_EQ(page_text(26, 4, 12), "[Gold%s%n%d]");
    for (int c = 27; c < 37; ++c) EXPECT_EQ(page_attr(c, 4), 0x0E) << c;
    // The closing bracket sets its own colour, so the text's colour does not leak past it.
    EXPECT_EQ(page_attr(37, 4), 0x0F);
}

// Control bytes in a text show as their glyphs in one cell each and never move the layout.
TEST_F(MainScreen, ShowsControlBytesInTextsAsGlyphs) {
    Bytes t = sample_image();
    // Eight bytes, so eight cells between the brackets.
    put_text(t, 0, NAME_AT, "A\nB\bC\rD\x1B");
    put_text(t, 0, SAYING_AT, "\n\n\n");
    draw(t);
    EXPECT_EQ(page_text(26, 4, 10), "[A\nB\bC\rD\x1B]");
    EXPECT_EQ(page_text(26, 10, 5), "[\n\n\n]");
    // A line feed obeyed in the name would have pushed this row down, and the position line below
    // guards the rows after the saying.
    EXPECT_EQ(page_text(0, 5, 27), " [2] - Monster Strength\xFA\xFA\xFA[");
    EXPECT_EQ(page_text(0, 14, 28), " [Level #01: Monster #01] : ");
}

// Texts longer than their limit show their first 51 (85) characters and stay as loaded.
TEST_F(MainScreen, ShowsOverLongTextsCutWithoutChangingTheRecord) {
    Bytes t = sample_image();
    const std::string name60(60, 'n');
    std::string saying100;
    for (int i = 0; i < 100; ++i) saying100 += static_cast<char>('a' + i % 26);
    put_text(t, 0, NAME_AT, name60);
    put_text(t, 0, SAYING_AT, saying100);
    // The copy for the screen has to be bounded by the field's limit, not by this length byte.
    t[byte_at(0, WEAPON_AT)] = 255;  // a length past the 60-byte area
    draw(t);
    // Taken after the first draw, so the comparison below covers the second one. The length bytes
    // are checked against the numbers put into the image, which covers both draws.
    const EnemyRecord before = state.table[0];
    editor_draw_main_screen(&state);
    EXPECT_EQ(page_text(26, 4, 53), "[" + std::string(51, 'n') + "]");
    EXPECT_EQ(page_text(26, 10, 53), "[" + saying100.substr(0, 51) + "]");
    // Without a blank the saying is cut hard after 51 characters and none is dropped, leaving 85 -
    // 51 = 34 for the second row.
    EXPECT_EQ(page_text(26, 11, 36), "[" + saying100.substr(51, 34) + "]");
    EXPECT_EQ(std::memcmp(before.bytes.data(), state.table[0].bytes.data(), ENEMY_RECORD_SIZE), 0);
    EXPECT_EQ(state.table[0].bytes[NAME_AT], 60);
    EXPECT_EQ(state.table[0].bytes[SAYING_AT], 100);
}

struct SplitCase {
    const char* what;
    std::string saying;
    std::string row11;  // the text inside the brackets
    std::string row12;  // empty: one row only
};

// A text without blanks, so that a case has only the blanks it sets itself.
std::string letters(int n) { return std::string(static_cast<size_t>(n), 'x'); }

// Positions count from 0. A blank chosen for the split shows on neither row: 52 characters with a
// blank at 40 give 40 and 52 - 41 = 11. A hard cut loses nothing, so 60 characters give 51 and 9.
std::vector<SplitCase> split_cases() {
    std::string blank40 = letters(52);
    blank40[40] = ' ';
    std::string no_blank = letters(60);
    no_blank[34] = ' ';  // below the search range
    no_blank[52] = ' ';  // above it
    std::string blank51 = letters(70);
    // A blank at 51 lies just behind a full row of 51 characters, so it can be taken without
    // shortening the first row.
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

TEST_F(MainScreen, SplitsALongDeathSayingAtItsHighestBlankFrom35To51) {
    for (const SplitCase& c : split_cases()) {
        SCOPED_TRACE(c.what);
        Bytes t = sample_image();
        put_text(t, 0, SAYING_AT, c.saying);
        write_file(t);
        ASSERT_EQ(start_editor(&state, {"-n"}), EDITOR_RUNNING);
        const EnemyRecord before = state.table[0];
        editor_draw_main_screen(&state);
        // The first 26 columns hold the field's label and are left out; the padding makes the
        // check include the blanks after the closing bracket.
        EXPECT_EQ(page_text(0, 10, 80).substr(26), padded(std::string(26, ' ') + "[" + c.row11 + "]").substr(26));
        // For a saying on one row the whole next row must be blank, without even an empty pair of
        // brackets.
        const std::string row12 = c.row12.empty() ? "" : std::string(26, ' ') + "[" + c.row12 + "]";
        EXPECT_EQ(page_text(0, 11, 80), padded(row12));
        EXPECT_EQ(std::memcmp(before.bytes.data(), state.table[0].bytes.data(), ENEMY_RECORD_SIZE), 0);
        // Every case starts the editor anew, so the boxes are released before the state that holds
        // them is overwritten. After the last case TearDown destroys the boxes of a fresh state.
        editor_destroy_boxes(&state);
        state = EditorState{};
    }
}

// Checks the split by itself, without a screen. A second_start of -1 means one row; one equal to
// first_length means a hard cut, and one greater by 1 means a blank was skipped.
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
    // Of two blanks side by side the higher is taken, so the one at 35 stays as the last character
    // of the first row.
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

// Colour codes take no cell and do not count. A shorter line would leave the end of its row
// uncoloured, and a longer one would run over the row's end.
TEST(ScreenStrings, FillTheirRowExactly) {
    EXPECT_EQ(markup_visible_length(EDITOR_MAIN_KEY_HELP), 80);
    EXPECT_EQ(markup_visible_length(EDITOR_FIELD_KEY_HELP), 80);
    EXPECT_EQ(markup_visible_length(EDITOR_EXIT_STATUS_LINE), 80);
}

}  // namespace
}  // namespace editor_test
