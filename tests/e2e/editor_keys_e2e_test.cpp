// vesk-edit's keys as today's terminal programs have them, end to end: F1's help box, Ctrl-C
// leaving as Esc does, Shift-Tab in the exit question, and bracketed paste into a field, on the
// main screen and in the exit question.
#include <string>
#include <vector>

#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"
#include "tests/e2e/main_screen.h"

namespace {

// Sends the byte sequences that terminal programs produce for F1, Ctrl-C, Shift-Tab and bracketed
// paste, and checks what the editor makes of them. Tests that need the exit question first call
// rename, since an unchanged table lets Esc or Ctrl-C end the editor at once. Where a key should
// have an effect, the test waits for it on the screen; where a paste should have none, it keeps
// reading output for a while and then checks that nothing moved. Most tests finish by leaving
// without a save and comparing the file with its original bytes.
constexpr const char* QUESTION = "Do you want to save your changes?";
// Stands for the whole help box: the box counts as open once this text shows and as closed when it
// is gone.
constexpr const char* HELP_END = "Press any key to go back";
// A terminal in bracketed paste mode puts these two sequences around pasted text, which lets a
// program tell it from typing.
constexpr const char* PASTE_BEGIN = "\x1b[200~";
constexpr const char* PASTE_END = "\x1b[201~";

std::vector<std::string> arguments(bool effects) {
    return effects ? std::vector<std::string>{} : std::vector<std::string>{"-N"};
}

std::string name_row(const std::string& name) { return " [1] - Monster Name·······[" + name + "]"; }

// Every entry field shows the same help line, so this tells that a field is open but not which
// one.
WaitResult wait_field(EditorRun& run) {
    return run.session().wait_until([&] { return run.view().text(24) == FIELD_HELP; }, "a field's help line");
}

// Renames the first monster to "Zed" (the table is then changed).
testing::AssertionResult rename(EditorRun& run) {
    if (auto r = run.wait_main_screen(1, 1); !r) return ok(r);
    run.send("1");
    if (auto r = wait_field(run); !r) return ok(r);
    // Ctrl-Y erases the old name first. Z is not a hex digit, so the \x19 escape ends before it.
    run.send("\x19Zed\r");
    return ok(run.session().wait_until([&] { return run.view().row_text(4) == name_row("Zed"); },
                                       "the new name on the main screen"));
}

// Saving and leaving without a save both end with status 1, so a caller that cares which one
// happened must compare the file too.
testing::AssertionResult ends_with_status_one(EditorRun& run) {
    ExitStatus status;
    if (auto r = run.session().wait_exit(&status); !r) return ok(r);
    if (!(status.exited && status.code == 1)) return testing::AssertionFailure() << describe(status);
    return testing::AssertionSuccess();
}

// ---- F1 -------------------------------------------------------------------------------------

class EditorHelp : public testing::TestWithParam<bool> {};

TEST_P(EditorHelp, F1ListsTheKeysInABoxThatAnyKeyCloses) {
    EditorRun run(arguments(GetParam()));
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    // Kept from before the box opens, to prove later that closing it brings the top row back.
    const std::string first_row = run.view().row_text(0);
    run.send("\x1bOP");  // F1
    ASSERT_TRUE(ok(run.session().wait_for_text(HELP_END)));
    // A reference to the run's live view: the wait for the closed box reads the current screen
    // through it.
    const PcScreenView& v = run.view();
    EXPECT_NE(v.row_text(1).find("[ Keys ]"), std::string::npos) << run.session().dump();
    for (const char* heading : {"Main screen", "Entry fields", "Save question"})
        EXPECT_TRUE(run.session().screen().contains(heading)) << heading;
    for (const char* key : {"PgUp PgDn", "Esc Ctrl-C", "Ctrl-Y", "Alt-1 Alt-2 Alt-3", "Shift-Tab"})
        EXPECT_TRUE(run.session().screen().contains(key)) << key;
    EXPECT_EQ(v.text(24), MAIN_HELP) << "the help line names F1";
    EXPECT_FALSE(v.cursor().visible);

    run.send("x");  // any key closes it, and does nothing else
    ASSERT_TRUE(ok(run.session().wait_until(
        [&] { return !run.session().screen().contains(HELP_END) && v.row_text(0) == first_row; },
        "the help box closed")));
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    run.escape();
    // The editor ends without asking, which shows that the key that closed the box changed nothing
    // in the table.
    EXPECT_TRUE(ends_with_status_one(run));
    EXPECT_EQ(run.file_bytes(), run.original_bytes());
}

INSTANTIATE_TEST_SUITE_P(Effects, EditorHelp, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "EffectsOn" : "EffectsOff");
});

// ---- Ctrl-C ---------------------------------------------------------------------------------

TEST(EditorCtrlC, WithoutChangesLeavesAsEscDoes) {
    EditorRun run({"-N"});
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    // Ctrl-C arrives as byte 3. The editor has to read it as a key: ended by the interrupt signal,
    // it would not report a normal exit with status 1.
    run.send("\x03");
    EXPECT_TRUE(ends_with_status_one(run));
    EXPECT_EQ(run.file_bytes(), run.original_bytes());
    run.expect_terminal_restored();
}

TEST(EditorCtrlC, AfterAChangeAsksFirst) {
    EditorRun run({"-N"});
    ASSERT_TRUE(rename(run));
    run.send("\x03");
    ASSERT_TRUE(ok(run.session().wait_for_text(QUESTION)));
    run.send("\x03");  // in the question Ctrl-C goes back, as Esc does there
    ASSERT_TRUE(ok(run.session().wait_until(
        [&] { return !run.session().screen().contains(QUESTION) && run.view().text(24) == MAIN_HELP; },
        "the main screen again")));
    // No exit status yet means that the editor is still running after two Ctrl-C in a row.
    EXPECT_FALSE(run.session().process().poll_exit().has_value());
    // The change is still pending after going back, so Esc has to ask again.
    run.escape();
    ASSERT_TRUE(ok(run.session().wait_for_text(QUESTION)));
    run.send("n");
    EXPECT_TRUE(ends_with_status_one(run));
    EXPECT_EQ(run.file_bytes(), run.original_bytes());
}

// ---- Shift-Tab in the exit question ---------------------------------------------------------

TEST(EditorExitQuestion, ShiftTabMovesTheHighlightBack) {
    EditorRun run({"-N"});
    ASSERT_TRUE(rename(run));
    run.escape();
    ASSERT_TRUE(ok(run.session().wait_for_text(QUESTION)));
    // The highlight starts on YES, and one step back wraps round to CANCEL at the other end.
    run.send("\x1b[Z\r");  // from YES back to CANCEL, taken: back to the main screen
    ASSERT_TRUE(ok(run.session().wait_until(
        [&] { return !run.session().screen().contains(QUESTION) && run.view().text(24) == MAIN_HELP; },
        "the main screen again")));
    run.escape();
    ASSERT_TRUE(ok(run.session().wait_for_text(QUESTION)));
    run.send("\x1b[Z\x1b[Z\r");  // YES, CANCEL, NO: leaves without saving
    EXPECT_TRUE(ends_with_status_one(run));
    // Tells NO from YES, which would end with the same status but write the new name.
    EXPECT_EQ(run.file_bytes(), run.original_bytes());
}

// ---- Bracketed paste ------------------------------------------------------------------------

TEST(EditorPaste, IsOnWhileTheEditorRunsAndOffAtTheEnd) {
    EditorRun run({"-N"});
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    // Searches the raw output, because switching the mode leaves nothing to see on the screen.
    const size_t on = run.session().output().find("\x1b[?2004h");
    ASSERT_NE(on, std::string::npos);
    run.escape();
    EXPECT_TRUE(ends_with_status_one(run));
    // The search starts at the place where the mode was turned on, so an earlier switch-off
    // doesn't count.
    EXPECT_NE(run.session().output().find("\x1b[?2004l", on), std::string::npos);
}

// The paste holds a line end, then command keys: only its first line is typed, and nothing of it
// is a key (neither the line end as Enter, nor Esc, 7 or Ctrl-Y).
TEST(EditorPaste, InAFieldTypesTheFirstLineOnly) {
    EditorRun run({"-N"});
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    run.send("1");
    ASSERT_TRUE(ok(wait_field(run)));
    // Empties the field first, so that what it shows afterwards came from the paste.
    run.send("\x19");
    // Ctrl-Y and Tab sit before the line end too: they must be dropped from the first line without
    // erasing Zed or leaving the field.
    run.send(std::string(PASTE_BEGIN) + "Zed\x19\t" + "\r7\x1b\x19more\n1" + PASTE_END);
    // The field is 51 cells wide and shows unused cells as dots: 3 letters and 48 dots. The cursor
    // then stands at column 14 + 3 = 17.
    const std::string field = "Zed" + std::string(51 - 3, '.');
    ASSERT_TRUE(ok(run.session().wait_until(
        [&] { return run.view().text(9, 14, 51) == field && run.view().cursor().column == 14 + 3; },
        "the field showing Zed")));
    // Gives a wrongly accepted Enter or Esc from the rest of the paste time to show before the
    // field is checked.
    run.session().pump_for(200);
    EXPECT_EQ(run.view().text(24), FIELD_HELP) << "still in the field";
    run.send("!\r");  // typing goes on after the paste
    ASSERT_TRUE(ok(run.session().wait_until([&] { return run.view().row_text(4) == name_row("Zed!"); },
                                            "the pasted name stored")));
    run.escape();
    // The question appears because the pasted name, unlike a cancelled edit, did change the table.
    ASSERT_TRUE(ok(run.session().wait_for_text(QUESTION)));
    run.send("n");
    EXPECT_TRUE(ends_with_status_one(run));
}

TEST(EditorPaste, OnTheMainScreenIsIgnored) {
    EditorRun run({"-N"});
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    // A picture of the whole screen, since the pasted keys could change different parts of it.
    const std::string before = run.session().dump();
    // Typed as keys, these would open a field, switch the effects, change level and monster, or
    // leave the editor.
    run.send(std::string(PASTE_BEGIN) + "1S7+>\x1b\x03\r" + PASTE_END);
    // There is no change to wait for, so the test reads on for a fixed time instead.
    run.session().pump_for(400);
    EXPECT_EQ(run.session().dump(), before) << "no command ran";
    EXPECT_FALSE(run.session().process().poll_exit().has_value());
    run.send(">");  // keys work on after it
    ASSERT_TRUE(ok(run.wait_main_screen(1, 2)));
    run.escape();  // unchanged: no question
    EXPECT_TRUE(ends_with_status_one(run));
    EXPECT_EQ(run.file_bytes(), run.original_bytes());
}

TEST(EditorPaste, InTheExitQuestionIsIgnored) {
    EditorRun run({"-N"});
    ASSERT_TRUE(rename(run));
    run.escape();
    ASSERT_TRUE(ok(run.session().wait_for_text(QUESTION)));
    // Holds keys for both outcomes: y or Enter would save and n would leave, so obeying any of
    // them would end the editor.
    run.send(std::string(PASTE_BEGIN) + "y\rn" + PASTE_END);
    run.session().pump_for(400);
    EXPECT_TRUE(run.session().screen().contains(QUESTION));
    EXPECT_FALSE(run.session().process().poll_exit().has_value());
    // A typed c still works after the paste, so the question has neither closed nor stopped taking
    // keys.
    run.send("c");
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    // The rename exists only in memory at this point; the file must still hold the old name.
    EXPECT_EQ(run.file_bytes(), run.original_bytes());
}

}  // namespace
