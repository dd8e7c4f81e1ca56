// vesk-edit in a pseudo-terminal, read back through libvterm: the main screen, navigation, the
// effects switch, the ways out with their exit statuses and error lines, and the terminal given
// back. Every table is made here, of invented monsters.
#include <string>
#include <string_view>
#include <vector>

#include "data/enemy_file.h"
#include "testing/piped_run.h"
#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/main_screen.h"

namespace {

// Runs the editor in a pseudo-terminal and compares single cells, rows, exit statuses and file
// bytes with values written out by hand. An interactive test starts an EditorRun, waits for the
// main screen at level 1, monster 1, then sends key bytes and waits for the screen they should
// produce before it checks anything. That wait must come before the next key, or a check could
// read the old screen. The start-up failures skip the main screen and go straight to the exit
// status, and the run without a terminal uses pipes instead.
std::string repeat(std::string_view s, int times) {
    std::string r;
    for (int i = 0; i < times; ++i) r += s;
    return r;
}

// The index counts from 0 and the screen from 1, so index 0 gives [001] and index 130 gives [131].
std::string record_number(int index) {
    char text[16];
    std::snprintf(text, sizeof text, "[%03d]", index + 1);
    return text;
}

// ---- Start-up and the main screen ------------------------------------------------------------

TEST(EditorStart, ShowsTheFirstMonsterOnTheMainScreen) {
    EditorRun run({"-N"});
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    const PcScreenView& v = run.view();
    EXPECT_EQ(v.row_text(0), " ┌" + repeat("─", 76) + "┐");
    EXPECT_EQ(v.row_text(1), " │ [SpFX]                  VESK Monster Editor v1.0ß                    [001] │");
    EXPECT_EQ(v.row_text(2), " └" + repeat("─", 76) + "┘");
    EXPECT_EQ(v.row_text(3), "");
    EXPECT_EQ(v.row_text(4), " [1] - Monster Name·······[Bog Wight 001]");
    EXPECT_EQ(v.row_text(5), " [2] - Monster Strength···[10]");
    EXPECT_EQ(v.row_text(6), " [3] - Monster Gold·······[5]");
    EXPECT_EQ(v.row_text(7), " [4] - Monster Weapon·····[Rusty Ladle]");
    EXPECT_EQ(v.row_text(8), " [5] - Experience Points··[1000]");
    EXPECT_EQ(v.row_text(9), " [6] - Monster Hit Points·[-12]");
    EXPECT_EQ(v.row_text(10), " [7] - Death Saying·······[Blorp... I am undone.]");
    EXPECT_EQ(v.row_text(14), position_line(1, 1));
    EXPECT_EQ(v.text(24), MAIN_HELP);

    // The position line fills columns 0 to 26, so column 28 leaves one blank between its colon and
    // the cursor.
    CursorView c = v.cursor();
    EXPECT_EQ(c.row, 14);
    EXPECT_EQ(c.column, 28);
    EXPECT_TRUE(c.visible);
    EXPECT_EQ(c.shape, CursorShape::underline);

    // Column 4 of row 1 is the S of [SpFX], after a blank, the box side, a blank and the bracket.
    EXPECT_EQ(to_hex(v.cell(1, 4).fg), "#555555") << "SpFX in dark grey with the effects off";
    EXPECT_EQ(to_hex(v.cell(24, 2).bg), "#0000AA") << "the help bar on blue";
    // The label and its bracket take columns 0 to 26, so column 27 is the first character of the
    // value.
    EXPECT_EQ(to_hex(v.cell(4, 27).fg), "#AAAAAA") << "values in light grey";
}

TEST(EditorStart, WithEffectsShowsSpfxInWhite) {
    EditorRun run(std::vector<std::string>{});  // no arguments: the effects on
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    EXPECT_EQ(to_hex(run.view().cell(1, 4).fg), "#FFFFFF");
    EXPECT_EQ(run.view().row_text(4), " [1] - Monster Name·······[Bog Wight 001]");
}

TEST(EditorStart, ALongDeathSayingShowsOnTwoRows) {
    EditorRun run({"-N"});
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    run.send("\x1b[C");
    ASSERT_TRUE(ok(run.wait_main_screen(1, 2)));
    // The blank at position 46 is the last one from 35 to 51; it is dropped.
    EXPECT_EQ(run.view().row_text(10), " [7] - Death Saying·······[You may have won this bout, but my cousins are]");
    // The second row repeats no label: 26 blanks put its bracket under the one that opens the row
    // above.
    EXPECT_EQ(run.view().row_text(11), "                          [legion.]");
}

TEST(EditorStart, ShowsAHostileNameAsPlainGlyphs) {
    EditorRun run({"-N"});
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    run.send(">");
    ASSERT_TRUE(ok(run.wait_main_screen(1, 2)));
    run.send(">");
    ASSERT_TRUE(ok(run.wait_main_screen(1, 3)));
    const PcScreenView& v = run.view();
    // The escape and bell bytes come out as the glyphs ← and •, and the printf conversions stay
    // literal text. The colour code @4E@ takes up no cells.
    EXPECT_EQ(v.row_text(4), " [1] - Monster Name·······[Imp ←[2J•%s%nhot]");
    // The text before "hot" covers 13 cells: "Imp " is 4, the escape glyph with [2J is 4, the bell
    // glyph is 1 and %s%n is 4. The h therefore stands 13 cells after the value's first column.
    CellView hot = v.cell(4, 27 + 13);
    EXPECT_EQ(hot.glyph, "h");
    EXPECT_EQ(to_hex(hot.fg), "#FFFF55");
    EXPECT_EQ(to_hex(hot.bg), "#AA0000");
    // Had the terminal obeyed the name's clear-screen sequence, this number in the title box would
    // be gone.
    EXPECT_EQ(v.text(1, 72, 5), "[003]") << "the rest of the screen is in place";
    EXPECT_EQ(v.row_text(14), position_line(1, 3));
}

// ---- Navigation -------------------------------------------------------------------------------

struct NavigationCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    std::vector<const char*> keys;  // each typed after the previous screen is shown
    int level, monster;             // 1-based, as shown
};

class EditorNavigation : public testing::TestWithParam<NavigationCase> {};

// Types the keys one at a time from level 1, monster 1, then checks that the position, the record
// number and the name agree on the same monster.
TEST_P(EditorNavigation, KeysMoveBetweenLevelsAndMonsters) {
    const NavigationCase& n = GetParam();
    EditorRun run({"-N"});
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    for (const char* key : n.keys) {
        // Taken before the key is sent, so that the wait below sees a change this key made. A key
        // that leaves the position alone therefore fails the test, and a case can't contain one.
        std::string before = run.view().row_text(14);
        run.send(key);
        ASSERT_TRUE(
            ok(run.session().wait_until([&] { return run.view().row_text(14) != before; }, "the position to change")));
    }
    ASSERT_TRUE(ok(run.wait_main_screen(n.level, n.monster)));
    // Eleven monsters to a level: level 12, monster 10 gives 11 * 11 + 9 = 130, the last of the
    // 131 records.
    int index = (n.level - 1) * 11 + (n.monster - 1);
    EXPECT_NE(run.view().row_text(1).find(record_number(index)), std::string::npos) << run.session().dump();
    EXPECT_EQ(run.view().row_text(4), " [1] - Monster Name·······[" + sample_name(index) + "]");
    EXPECT_EQ(run.view().cursor().row, 14);
    EXPECT_EQ(run.view().cursor().column, 28);
}

// The 131 records fill eleven levels of 11 and leave 10 for level 12. That is why Left on level 12
// wraps to monster 10, and why PgDn from monster 11 of level 1 lands on 10.
const NavigationCase NAVIGATION[] = {
    {"Right", {"\x1b[C"}, 1, 2},
    {"Greater", {">"}, 1, 2},
    {"Dot", {"."}, 1, 2},
    {"LeftWraps", {"\x1b[D"}, 1, 11},
    {"LessWraps", {"<"}, 1, 11},
    {"CommaWraps", {","}, 1, 11},
    {"Up", {"\x1b[A"}, 2, 1},
    {"UpApplicationMode", {"\x1bOA"}, 2, 1},
    {"Plus", {"+"}, 2, 1},
    {"Equals", {"="}, 2, 1},
    {"DownWraps", {"\x1b[B"}, 12, 1},
    {"Minus", {"-"}, 12, 1},
    {"Underscore", {"_"}, 12, 1},
    {"UpResetsTheMonster", {"\x1b[C", "\x1b[C", "\x1b[A"}, 2, 1},
    {"PgUpKeepsTheMonster", {"\x1b[C", "\x1b[C", "\x1b[5~"}, 2, 3},
    {"PgDnKeepsTheMonster", {"\x1b[C", "\x1b[C", "\x1b[C", "\x1b[C", "\x1b[6~"}, 12, 5},
    {"PgDnFromMonsterElevenTakesTheLast", {"\x1b[D", "\x1b[6~"}, 12, 10},
    {"LastLevelRightWraps", {"\x1b[B", "\x1b[D", "\x1b[C"}, 12, 1},
    {"LastLevelLeftWraps", {"\x1b[B", "\x1b[D"}, 12, 10},
    {"UpFromTheLastLevel", {"\x1b[B", "\x1b[A"}, 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Keys, EditorNavigation, testing::ValuesIn(NAVIGATION),
                         [](const testing::TestParamInfo<NavigationCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(EditorMainScreen, STogglesTheEffectsIndicator) {
    EditorRun run({"-N"});
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    // The run starts with the effects off, so the first press must turn the indicator white.
    // Neighbouring colours differ, so a wait can't be met by the state before its key.
    const char* expected[] = {"#FFFFFF", "#555555", "#FFFFFF"};
    const char* keys[] = {"S", "s", "S"};
    for (int i = 0; i < 3; ++i) {
        run.send(keys[i]);
        ASSERT_TRUE(ok(run.session().wait_until([&] { return to_hex(run.view().cell(1, 4).fg) == expected[i]; },
                                                std::string("SpFX in ") + expected[i])));
    }
    EXPECT_EQ(run.view().row_text(14), position_line(1, 1));
}

// ---- Ways out ---------------------------------------------------------------------------------

TEST(EditorEnd, EscWithoutChangesEndsWithStatusOneAndTouchesNothing) {
    for (bool effects : {false, true}) {
        SCOPED_TRACE(effects ? "effects on" : "effects off");
        EditorRun run(effects ? std::vector<std::string>{} : std::vector<std::string>{"-N"});
        ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
        run.send("1");  // an edit opened and cancelled leaves the table unmodified
        ASSERT_TRUE(
            ok(run.session().wait_until([&] { return run.view().text(24) == FIELD_HELP; }, "the field's help line")));
        // Ctrl-Y (0x19) empties the field before xyz is typed, so the cancelled edit really
        // differed from the stored name.
        run.send("\x19xyz");
        run.escape();
        // Keeps the two Esc bytes apart: the first must be taken as a key of its own before the
        // second is sent.
        ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
        run.escape();
        ExitStatus status;
        ASSERT_TRUE(ok(run.session().wait_exit(&status)));
        // Status 1 is the editor's ordinary ending, not a sign of failure; saving ends with it
        // too.
        EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
        EXPECT_EQ(run.file_bytes(), run.original_bytes());
        run.expect_terminal_restored();
        EXPECT_TRUE(run.normal_screen_blank()) << run.session().dump();
    }
}

TEST(EditorEnd, MissingFileShowsErrorTenAndEndsWithStatusOne) {
    EditorRun run({"-N"}, FileKind::missing);
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    EXPECT_TRUE(run.session().screen().contains("■ ERROR #0010: Unable to Open VESK Enemy Data File (VENEMY.DAT)..."))
        << run.session().dump();
    // The message is looked for on the normal screen, where it stays readable after the program
    // has ended.
    EXPECT_FALSE(run.session().screen().alternate_screen_entered()) << "the screen is untouched";
    run.expect_terminal_restored();
}

// The file holds 130 whole records and a piece of the last. The status is 6 here, unlike the 1 of
// a missing file, and the short file must keep its bytes.
TEST(EditorEnd, ShortFileShowsErrorFifteenAndEndsWithStatusSix) {
    EditorRun run({"-N"}, FileKind::one_byte_short);
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 6) << describe(status);
    EXPECT_TRUE(
        run.session().screen().contains("■ ERROR #0015: File Read Error, Unable to Load Entire File, File Corrupt..."))
        << run.session().dump();
    EXPECT_EQ(run.file_bytes(), run.original_bytes());
    run.expect_terminal_restored();
}

TEST(EditorEnd, WithoutATerminalSaysSoAndLeavesTheFile) {
    TempDir dir;
    std::string bytes = sample_file_bytes();
    write_file(dir.path() + "/VENEMY.DAT", bytes);
    PipedResult r = run_piped(VESK_EDIT, {}, dir.path());
    // Status 1 is excluded because a normal exit gives it, so a caller can tell the two apart.
    EXPECT_TRUE(r.status.exited && r.status.code != 0 && r.status.code != 1) << describe(r.status);
    EXPECT_EQ(r.out, "");
    // The first line end has to be the last byte, so a second line of output fails.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_EQ(read_file(dir.path() + "/VENEMY.DAT"), bytes);
}

}  // namespace
