// vesk-edit in xterm and kitty with keys pressed as a keyboard presses them: every navigation
// key, and every editing key of the text and number fields, judged by what the save holds.
#include "tests/e2e/real_editor.h"
#include "tests/e2e/real_field_cases.h"

namespace {

// Presses keys in a running editor and checks what ends up in the saved table. The navigation test
// walks one chain of steps in a single run, edits a field where the chain ends, and compares the
// whole saved table with an expected copy. The other three tests hand rows of keys and wanted
// results to run_field_cases. The fixtures add nothing to RealEditorTest; each gives its test a
// suite name of its own, which the lines at the end instantiate.
class RealNavigation : public RealEditorTest {};

struct NavigationStep {
    const char* key;  // X keysym
    // The place shown after the key, which is also where the next step starts, so a step inserted
    // or removed shifts the ones behind it. Next keeps the monster number (3,11 to 2,11), while
    // Down from there goes to the first monster (1,1).
    int level, monster;
};

// From Level 1, Monster 1, each step's key and where it leads: the arrows, PgUp/PgDn and the
// character keys, with every wrap.
constexpr NavigationStep STEPS[] = {
    {"Up", 2, 1},    {"Prior", 3, 1},       {"Right", 3, 2},  {"greater", 3, 3}, {"period", 3, 4}, {"Left", 3, 3},
    {"less", 3, 2},  {"comma", 3, 1},       {"comma", 3, 11}, {"Next", 2, 11},   {"Down", 1, 1},   {"minus", 12, 1},
    {"plus", 1, 1},  {"underscore", 12, 1}, {"equal", 1, 1},  {"Next", 12, 1},   {"Left", 12, 10}, {"Right", 12, 1},
    {"Prior", 1, 1}, {"Down", 12, 1},       {"Up", 1, 1},     {"Up", 2, 1},      {"Right", 2, 2},  {"Right", 2, 3},
};

TEST_P(RealNavigation, EveryKeyLeadsToTheMonsterItNamesAndTheEditLandsThere) {
    ASSERT_TRUE(ok(wait_main_screen(1, 1)));
    for (const NavigationStep& step : STEPS) {
        SCOPED_TRACE(step.key);
        press({step.key});
        // Stops at the first wrong place, since the later expectations all build on this one.
        ASSERT_TRUE(ok(wait_main_screen(step.level, step.monster)));
    }
    // Level 2, Monster 3 is record 13: its strength is what the save changes.
    press({"2"});
    ASSERT_TRUE(ok(wait_pc_text(24, 0, FIELD_HELP)));
    // Ctrl-Y empties the field first; without it the digits would be added behind the old
    // strength.
    press({"ctrl+y", "4", "2", "Return"});
    ASSERT_TRUE(ok(wait_main_screen(2, 3)));
    EXPECT_EQ(leave_with("y"), 1);
    EnemyTable wanted = original();
    // The expected table is the original with this one number stored, so the loop below can
    // compare whole records byte by byte and catch a stray change in any other field.
    enemy_file_store_number(&wanted[13], EnemyNumberField::strength, 42);
    EXPECT_EQ(enemy_number(saved_table()[13], EnemyNumberField::strength), 42);
    const EnemyTable saved = saved_table();
    for (int i = 0; i < ENEMY_RECORD_COUNT; ++i)
        EXPECT_EQ(saved[i].bytes, wanted[i].bytes) << "record " << i << ": only record 13's strength changes";
}

class RealTextField : public RealEditorTest {};

// Each on its own monster, starting from EDIT_NAME ("Alpha beta-Gamma") with the cursor at its end.
TEST_P(RealTextField, EveryEditingKeyChangesTheNameAsItShould) {
    // Words also break at the hyphen: Ctrl-Left from the end stops before "Gamma". F6 deletes from
    // the cursor on, so the space before "beta" stays. In "\x82ma" the escape ends at the m; a
    // following hex digit would become part of it.
    run_field_cases(
        *this, terminal(),
        {
            text_case("Home, then a letter", {"Home", "X"}, "XAlpha beta-Gamma"),
            text_case("Home, End", {"Home", "End", "X"}, "Alpha beta-GammaX"),
            text_case("Ins: overwrite", {"Home", "Insert", "X", "Y"}, "XYpha beta-Gamma"),
            text_case("Del", {"Home", "Delete"}, "lpha beta-Gamma"),
            text_case("Backspace at the end", {"BackSpace"}, "Alpha beta-Gamm"),
            text_case("Backspace inside, after Right", {"Home", "Right", "Right", "BackSpace"}, "Apha beta-Gamma"),
            text_case("F6 from the second word", {"Home", "ctrl+Right", "F6"}, "Alpha "),
            text_case("Ctrl-Y, then a word", {"ctrl+y", "n", "e", "w"}, "new"),
            text_case("Ctrl-Left from the end", {"ctrl+Left", "X"}, "Alpha beta-XGamma"),
            text_case("Ctrl-Right from the start", {"Home", "ctrl+Right", "X"}, "Alpha Xbeta-Gamma"),
            text_case("Left", {"Left", "X"}, "Alpha beta-GammXa"),
            text_case("Alt-1: lower case", {"Home", "alt+1"}, "alpha beta-Gamma"),
            text_case("Alt-2: upper case", {"Home", "ctrl+Right", "alt+2"}, "Alpha Beta-Gamma"),
            text_case("Alt-3: the other case", {"Home", "alt+3", "ctrl+Right", "alt+3"}, "alpha Beta-Gamma"),
            text_case("a non-ASCII letter (é, code page 437 82h)", {"Left", "Left", "eacute"}, "Alpha beta-Gam\x82ma"),
            text_case("² typed as a character (code page 437 FDh)", {"twosuperior"}, "Alpha beta-Gamma\xFD"),
        });
}

class RealNumberField : public RealEditorTest {};

// Each on its own monster, from EDIT_STRENGTH (12345) with the cursor behind the last digit.
TEST_P(RealNumberField, EveryEditingKeyChangesTheStrengthAsItShould) {
    // Two Lefts put the cursor between 3 and 4, so 0 gives 123045. In the last case the closing 6
    // shows that the ignored keys neither moved the cursor nor closed the field: it still lands at
    // the end.
    run_field_cases(
        *this, terminal(),
        {
            strength_case("Home, then a digit", {"Home", "9"}, 912345),
            strength_case("Backspace at the end", {"BackSpace"}, 1234),
            strength_case("Del", {"Home", "Delete"}, 2345),
            strength_case("F6 after Right", {"Home", "Right", "F6"}, 1),
            strength_case("Ctrl-Y, then a digit", {"ctrl+y", "7"}, 7),
            strength_case("Ins: overwrite", {"Home", "Insert", "9"}, 92345),
            strength_case("Left, then a digit", {"Left", "Left", "0"}, 123045),
            strength_case("End", {"Home", "End", "6"}, 123456),
            strength_case("Backspace inside", {"Home", "Right", "Right", "BackSpace"}, 1345),
            strength_case("keys the field ignores", {"alt+1", "ctrl+Left", "x", "space", "F1", "Up", "6"}, 123456),
        });
}

class RealOtherFields : public RealEditorTest {};

TEST_P(RealOtherFields, EachFieldsCommandEditsItsOwnField) {
    // Builds the change a case expects in its record. Field and text are captured by value because
    // the returned function runs after this call has ended.
    const auto text = [](EnemyTextField f, const std::string& s) {
        return [f, s](EnemyRecord& r) { enemy_file_store_text(&r, f, s.c_str()); };
    };
    const auto number = [](EnemyNumberField f, int32_t v) {
        return [f, v](EnemyRecord& r) { enemy_file_store_number(&r, f, v); };
    };
    // Index 1 is the second record, counted from zero, and belongs to the second case below;
    // moving the weapon case means changing this index too.
    const std::string weapon = record_text(original()[1], EnemyTextField::weapon);
    run_field_cases(
        *this, terminal(),
        {
            {"3: gold", "3", {"ctrl+y", "5", "0"}, number(EnemyNumberField::gold, 50)},
            {"4: weapon", "4", {"End", "s"}, text(EnemyTextField::weapon, weapon + "s")},
            {"5: experience", "5", {"ctrl+y", "7", "7"}, number(EnemyNumberField::experience, 77)},
            {"6: hit points", "6", {"ctrl+y", "9"}, number(EnemyNumberField::hit_points, 9)},
            {"7: death saying", "7", {"ctrl+y", "B", "y", "e", "exclam"}, text(EnemyTextField::death_saying, "Bye!")},
        });
}

// A new fixture needs its own line here: GoogleTest reports a TEST_P suite that is never
// instantiated as a failure.
REAL_TERMINALS(RealNavigation);
REAL_TERMINALS(RealTextField);
REAL_TERMINALS(RealNumberField);
REAL_TERMINALS(RealOtherFields);

}  // namespace
