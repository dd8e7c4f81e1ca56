// vesk-edit.exe, the Windows build, under Wine in a pseudo-terminal: the console taken over
// (key events in, the frames out), a field edited, the table saved in place, the console given
// back; and the one line and status 2 without a console.
//
// Wine's console is not Windows': these runs prove the Windows build's own code (key events to
// keystrokes, the clock and waits, the data file's Windows calls), not how a Windows console
// host shows the frames.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <string>

#include "testing/piped_run.h"
#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/main_screen.h"

namespace {

const std::string WINDOWS_BUILD = VESK_WINDOWS_BIN_DIR;

// cmake/wine-run.sh with the Windows build's own Wine prefix.
EditorCommand windows_editor() {
    return {VESK_WINE_RUN, {"--prefix", WINDOWS_BUILD + "/wine-prefix", WINDOWS_BUILD + "/app/vesk-edit.exe"}};
}
// The options of a run under Wine, with the editor's `arguments`.
EditorRunOptions under_wine(const std::vector<std::string>& arguments = {"-N"}) {
    EditorRunOptions options = with_arguments(arguments);
    options.editor = windows_editor();
    return options;
}

// Wine takes a few seconds to start the first time.
constexpr int WINE_WAIT_MS = 60'000;

constexpr const char* NEW_NAME = "Bog Wight";
constexpr int32_t NEW_STRENGTH = 4242;

// The first main screen; a failure says how much the program wrote at all (nothing: Wine did not
// get as far as starting it).
testing::AssertionResult wait_main_screen(EditorRun& run) {
    const WaitResult r =
        run.session().wait_until([&] { return shows_main_screen(run.view(), 1, 1); }, "the main screen", WINE_WAIT_MS);
    if (r) return testing::AssertionSuccess();
    return testing::AssertionFailure() << r.failure << "\n"
                                       << run.session().output().size() << " bytes came from the program";
}

testing::AssertionResult edit_field(EditorRun& run, const char* key, const std::string& typed, int row,
                                    const std::string& shown) {
    run.send(key);
    if (auto r = run.session().wait_until([&] { return run.view().text(24) == FIELD_HELP; },
                                          std::string("the field of key ") + key);
        !r)
        return testing::AssertionFailure() << r.failure;
    run.send("\x19" + typed + "\r");  // Ctrl-Y erases the entry first
    if (auto r = run.session().wait_until(
            [&] { return run.view().text(24) == MAIN_HELP && run.view().row_text(row) == shown; },
            "the main screen showing: " + shown);
        !r)
        return testing::AssertionFailure() << r.failure;
    return testing::AssertionSuccess();
}

TEST(WindowsEditorUnderWine, EditsAndSavesTheTableInPlace) {
    EditorRun run(FolderTable{FileKind::with_tail}, under_wine());
    ASSERT_TRUE(wait_main_screen(run));
    ASSERT_TRUE(edit_field(run, "1", NEW_NAME, 4, std::string(" [1] - Monster Name·······[") + NEW_NAME + "]"));
    ASSERT_TRUE(edit_field(run, "2", std::to_string(NEW_STRENGTH), 5,
                           " [2] - Monster Strength···[" + std::to_string(NEW_STRENGTH) + "]"));
    run.escape();
    ASSERT_TRUE(ok(run.session().wait_for_text("Do you want to save your changes?")));
    run.send("Y");
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status, WINE_WAIT_MS)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);

    // The name over the old one with its terminator (the old text's remains after it), the
    // number little-endian, everything else and the bytes after the table as they were.
    std::string expected = run.original_bytes();
    expected[0] = static_cast<char>(std::string(NEW_NAME).size());
    expected.replace(1, std::string(NEW_NAME).size(), NEW_NAME);
    expected[1 + std::string(NEW_NAME).size()] = '\0';
    for (int i = 0; i < 4; ++i) expected[61 + i] = static_cast<char>(static_cast<uint32_t>(NEW_STRENGTH) >> (8 * i));
    const std::string saved = run.file_bytes();
    ASSERT_EQ(saved.size(), expected.size());
    for (size_t i = 0; i < saved.size(); ++i)
        ASSERT_EQ(int(uint8_t(saved[i])), int(uint8_t(expected[i]))) << "byte " << i;
    run.expect_terminal_restored();
}

// A table named on the command line, in a folder no code page can name: the UTF-16 command
// line carries it whole.
TEST(WindowsEditorUnderWine, OpensAndSavesATableNamedOnTheCommandLine) {
    const std::string table = "Höhle Ωμέγα 洞窟/VENEMY.DAT";
    EditorRun run(FolderTable{FileKind::whole, table}, under_wine({"-N", table}));
    ASSERT_TRUE(wait_main_screen(run));
    ASSERT_TRUE(edit_field(run, "2", "77", 5, " [2] - Monster Strength···[77]"));
    run.escape();
    ASSERT_TRUE(ok(run.session().wait_for_text("Do you want to save your changes?")));
    run.send("Y");
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status, WINE_WAIT_MS)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    std::string expected = run.original_bytes();
    expected.replace(61, 4, std::string("\x4D\0\0\0", 4));
    EXPECT_EQ(run.file_bytes(), expected);
}

// The folder that holds VENEMY.DAT, named with letters outside the ANSI code page: what it names
// is asked in UTF-16, so it is found to be a folder, and its table opens.
TEST(WindowsEditorUnderWine, OpensTheTableInAFolderNamedOnTheCommandLine) {
    const std::string folder = "H\xC3\xB6hle \xCE\xA9";
    EditorRun run(FolderTable{FileKind::whole, folder + "/VENEMY.DAT"}, under_wine({"-N", folder}));
    ASSERT_TRUE(wait_main_screen(run));
    run.escape();
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status, WINE_WAIT_MS)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    EXPECT_FALSE(run.session().screen().contains("not a regular file"));
}

// Wine turns SIGINT into the console's Ctrl-C event, which the editor takes as a terminal takes
// SIGINT: the console given back, the table as it was, the end a Ctrl-C end (0xC000013A, of
// which Wine keeps the low byte as the exit status).
TEST(WindowsEditorUnderWine, CtrlCEventGivesTheConsoleBackAndLeavesTheTable) {
    EditorRun run(FolderTable{}, under_wine());
    ASSERT_TRUE(wait_main_screen(run));
    ASSERT_TRUE(edit_field(run, "2", "77", 5, " [2] - Monster Strength···[77]"));
    run.session().process().signal(SIGINT);
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status, WINE_WAIT_MS)));
    EXPECT_TRUE(status.exited && status.code == 0x3A) << describe(status);
    EXPECT_EQ(run.file_bytes(), run.original_bytes());
    run.expect_terminal_restored();
}

// The error line at start-up stays on view after the console is given back, as on a terminal.
TEST(WindowsEditorUnderWine, MissingFileShowsErrorTenAndEndsWithStatusOne) {
    EditorRun run(FolderTable{FileKind::missing}, under_wine());
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status, WINE_WAIT_MS)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    EXPECT_TRUE(run.session().screen().contains("■ ERROR #0010: Unable to Open VESK Enemy Data File (VENEMY.DAT)..."))
        << run.session().dump();
    run.expect_terminal_restored();
}

TEST(WindowsEditorUnderWine, WithoutAConsoleSaysSoWithStatusTwo) {
    TempDir dir;
    const std::string bytes = sample_file_bytes();
    write_file(dir.path() + "/VENEMY.DAT", bytes);
    const EditorCommand command = windows_editor();
    const PipedResult r = run_piped(command.program, command.leading_arguments, dir.path(), WINE_WAIT_MS);
    EXPECT_TRUE(r.status.exited && r.status.code == 2) << describe(r.status);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("vesk-edit: standard input is not a console"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.path() + "/VENEMY.DAT"), bytes);
}

}  // namespace
