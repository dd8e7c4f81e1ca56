// vesk-edit's command line and its plain lines end to end: help and version without a
// terminal, the table named by a file or a folder, an unknown option, a terminal that cannot
// show the screen, the reason of a failure on standard error and the line after a save.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data/enemy_file.h"
#include "testing/other_user_posix.h"
#include "testing/piped_run.h"
#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/main_screen.h"
#include "vesk_version.h"

namespace {

// ---- Without a terminal ----------------------------------------------------------------------

TEST(EditorCommandLine, HelpPrintsTheUsageOnStandardOutputAndEndsWithZero) {
    // All four spellings must behave alike; the trace names the one that failed.
    for (const char* option : {"--help", "-h", "-?", "/?"}) {
        SCOPED_TRACE(option);
        PipedResult r = run_piped(VESK_EDIT, {option});
        EXPECT_TRUE(r.status.exited && r.status.code == 0) << describe(r.status);
        // Compares just the first line, so the rest of the help can change freely, apart from the
        // --no-effects option looked for below.
        EXPECT_TRUE(r.out.starts_with("Usage: vesk-edit [OPTION]... [TABLE]\n")) << r.out;
        EXPECT_NE(r.out.find("--no-effects"), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
}

TEST(EditorCommandLine, VersionPrintsTheNameAndVersion) {
    PipedResult r = run_piped(VESK_EDIT, {"--version"});
    EXPECT_TRUE(r.status.exited && r.status.code == 0) << describe(r.status);
    // The three parts are joined at compile time, so VESK_VERSION has to be a string literal.
    EXPECT_EQ(r.out, "vesk-edit " VESK_VERSION "\n");
    EXPECT_EQ(r.err, "");
}

// Comparing the whole of standard error also proves that the message is a single line and that no
// usage text follows it.
TEST(EditorCommandLine, AnUnknownOptionIsOneLineAndStatusTwo) {
    PipedResult r = run_piped(VESK_EDIT, {"--bogus"});
    EXPECT_TRUE(r.status.exited && r.status.code == 2) << describe(r.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vesk-edit: unknown option '--bogus'; try 'vesk-edit --help'\n");
}

// ---- In a terminal, which they leave untouched --------------------------------------------------

TEST(EditorCommandLine, AnUnknownOptionLeavesTheTerminalAlone) {
    EditorRun run({"--bogus"});
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 2) << describe(status);
    EXPECT_FALSE(run.session().screen().alternate_screen_entered());
    EXPECT_TRUE(run.session().screen().contains("vesk-edit: unknown option '--bogus'")) << run.session().dump();
    // Looks at the raw output, since a control sequence may leave no trace on the screen. Without
    // any ESC byte no such sequence was sent.
    EXPECT_EQ(run.session().output().find('\x1b'), std::string::npos) << "no control sequence";
    run.expect_terminal_restored();
}

struct TermCase {
    const char* term;
    const char* line;
};

TEST(EditorCommandLine, ADumbOrUnnamedTerminalIsRefusedUntouched) {
    const TermCase cases[] = {
        {"dumb", "vesk-edit: a dumb terminal (TERM=dumb) cannot show the editor's screen"},
        {"", "vesk-edit: TERM is not set: the terminal's type is unknown"},
    };
    for (const TermCase& c : cases) {
        SCOPED_TRACE(c.term);
        TempDir dir{"e2e-term"};
        // A whole table lies under the default name in the working directory, so the terminal type
        // is the only thing left to refuse.
        write_file(dir.path() + "/VENEMY.DAT", sample_file_bytes());
        PtyOptions options;
        options.program = VESK_EDIT;
        options.working_directory = dir.path();
        options.term = c.term;
        VtermSession session(options);
        ExitStatus status;
        ASSERT_TRUE(ok(session.wait_exit(&status)));
        EXPECT_TRUE(status.exited && status.code == 2) << describe(status);
        EXPECT_TRUE(session.screen().contains(c.line)) << session.dump();
        EXPECT_EQ(session.output().find('\x1b'), std::string::npos) << "no control sequence";
        // Compares the terminal's modes after the exit with those it had at the start.
        EXPECT_TRUE(same_modes(session.process().modes(), session.process().modes_at_start()));
    }
}

// ---- The table's path ---------------------------------------------------------------------------

// Edits the first monster's name and answers the exit question with `answer`.
testing::AssertionResult rename_and_answer(EditorRun& run, const char* answer) {
    if (auto r = run.wait_main_screen(1, 1); !r) return ok(r);
    run.send("1");
    if (auto r = run.session().wait_until([&] { return run.view().text(24) == FIELD_HELP; }, "the name field"); !r)
        return ok(r);
    // Ctrl-Y goes first so that the old name does not stay in the field: the next wait wants
    // exactly [Zed]. The escape ends after 19 because Z is not a hex digit.
    run.send("\x19Zed\r");
    if (auto r = run.session().wait_until([&] { return run.view().row_text(4) == " [1] - Monster Name·······[Zed]"; },
                                          "the new name");
        !r)
        return ok(r);
    run.escape();
    // The question appears because the name was changed; the answer must not be sent before it is
    // on the screen.
    if (auto r = run.session().wait_for_text("Do you want to save your changes?"); !r) return ok(r);
    run.send(answer);
    return testing::AssertionSuccess();
}

TEST(EditorTablePath, AFileAnywhereIsOpenedAndSavedWithTheSavedLine) {
    // The file has another name than VENEMY.DAT, which shows that the argument is taken as a path
    // to the table itself.
    EditorRun run(FolderTable{FileKind::whole, "game/monsters.dat"}, with_arguments({"-N", "game/monsters.dat"}));
    ASSERT_TRUE(rename_and_answer(run, "y"));
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    // Status 1 is expected here after a save and also below after leaving without one, so it does
    // not tell the two apart. The file's bytes do.
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    EXPECT_NE(run.file_bytes(), run.original_bytes());
    // The table begins with the first monster's name, stored as a length byte and then its
    // characters: 3, Z, e, d.
    EXPECT_EQ(run.file_bytes().substr(0, 4), std::string("\x03Zed"));
    EXPECT_TRUE(run.session().screen().contains("vesk-edit: saved game/monsters.dat")) << run.session().dump();
    run.expect_terminal_restored();
}

TEST(EditorTablePath, AFolderOpensTheTableInIt) {
    // The argument names the folder alone, yet the saved line must give the full path
    // game/VENEMY.DAT.
    EditorRun run(FolderTable{FileKind::whole, "game/VENEMY.DAT"}, with_arguments({"game", "--no-effects"}));
    ASSERT_TRUE(rename_and_answer(run, "y"));
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_EQ(run.file_bytes().substr(0, 4), std::string("\x03Zed"));
    EXPECT_TRUE(run.session().screen().contains("vesk-edit: saved game/VENEMY.DAT")) << run.session().dump();
}

TEST(EditorTablePath, LeavingWithoutSavingPrintsNothing) {
    EditorRun run({"-N"});
    ASSERT_TRUE(rename_and_answer(run, "n"));
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    // The name was changed in the editor before the answer n, so equal bytes show that the change
    // never reached the file.
    EXPECT_EQ(run.file_bytes(), run.original_bytes());
    EXPECT_TRUE(run.normal_screen_blank()) << run.session().dump();
}

// ---- Failures in plain words --------------------------------------------------------------------

struct FailureCase {
    // Used as the test's name suffix, so it must be unique and without spaces or punctuation.
    const char* name;
    std::vector<std::string> arguments;
    FileKind kind;
    // Must equal a whole screen row, not just part of one.
    const char* screen_line;
    // Expected on the rows directly below screen_line, in this order, one entry for each row.
    std::vector<std::string> err_lines;
    int status;
};

// Each entry is compared with one screen row, which is why the second line of Missing stops after
// 80 characters, in the middle of "nowhere". NotADirectory uses a whole table file as if it were a
// folder. Short lacks one byte of the 31309 needed, so the message reports 31308, and its status
// is 6 where the two open failures give 1.
const FailureCase FAILURES[] = {
    {"Missing",
     {"-N", "nowhere/VENEMY.DAT"},
     FileKind::missing,
     "■ ERROR #0010: Unable to Open VESK Enemy Data File (VENEMY.DAT)...",
     {"vesk-edit: nowhere/VENEMY.DAT: No such file or directory",
      "vesk-edit: make a sample table with: mkdir -p nowhere && vesk-make-sample nowher"},
     1},
    {"NotADirectory",
     {"-N", "VENEMY.DAT/x"},
     FileKind::whole,
     "■ ERROR #0010: Unable to Open VESK Enemy Data File (VENEMY.DAT)...",
     {"vesk-edit: VENEMY.DAT/x: Not a directory"},
     1},
    {"Short",
     {"-N"},
     FileKind::one_byte_short,
     "■ ERROR #0015: File Read Error, Unable to Load Entire File, File Corrupt...",
     {"vesk-edit: VENEMY.DAT: too short: 31308 bytes, the table needs 31309"},
     6},
};

class EditorFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(EditorFailure, SaysWhyOnStandardErrorAfterTheErrorLine) {
    const FailureCase& c = GetParam();
    EditorRun run(c.arguments, c.kind);
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == c.status) << describe(status);
    const VtermScreen& screen = run.session().screen();
    // Stays -1 if no row matches, and the assertion after the loop then stops the test before the
    // row is used as an offset. If several rows match, the last one counts.
    int error_row = -1;
    for (int r = 0; r < screen.rows(); ++r)
        if (screen.row_text(r) == c.screen_line) error_row = r;
    ASSERT_GE(error_row, 0) << run.session().dump();
    // Checks consecutive rows, so the reason has to follow the error line with nothing in between.
    for (size_t i = 0; i < c.err_lines.size(); ++i)
        EXPECT_EQ(screen.row_text(error_row + 1 + static_cast<int>(i)), c.err_lines[i]) << run.session().dump();
    run.expect_terminal_restored();
}

INSTANTIATE_TEST_SUITE_P(Causes, EditorFailure, testing::ValuesIn(FAILURES),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Root may read any file: the case needs an ordinary user.
TEST(EditorFailure, AnUnreadableTableSaysPermissionDenied) {
    TableFolder folder;
    const std::string& path = folder.table();
    // Must happen before the editor starts, since it takes away every permission on the table it
    // is about to open.
    chmod(path.c_str(), 0);
    EditorRunOptions options;
    options.arguments = {"-N", path};
    if (geteuid() == 0) {
        // Root reads the file whatever its mode: the editor runs as another user instead.
        std::string why_not;
        // An empty result means the editor could not be made available to another user. The test
        // is then skipped with the reason, because as root the open would succeed and prove
        // nothing.
        if (copy_for_other_user(VESK_EDIT, &why_not).empty())
            GTEST_SKIP() << "root reads the file whatever its mode, and " << why_not;
        options.run_as = RunAs::other_user_after_su;
    }
    EditorRun run(folder, options);
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    // The message must repeat the path exactly as it was given on the command line.
    EXPECT_TRUE(run.session().screen().contains("vesk-edit: " + path + ": Permission denied")) << run.session().dump();
}

}  // namespace
