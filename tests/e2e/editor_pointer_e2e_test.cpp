// The editor's mouse in a pseudo-terminal: SGR reports switched on with the screen and off at
// every way out, clicks and the wheel sent as the terminal sends them, the frame's centring in
// a larger window, and --no-mouse and VESK_NO_MOUSE leaving the terminal's mouse alone.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "testing/pty_process.h"
#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"
#include "tests/e2e/table_folder.h"

namespace {

// A press of the first button (and its release) on the 1-based terminal cell, as SGR reports it.
std::string click(int column, int row) {
    const std::string cell = std::to_string(column) + ";" + std::to_string(row);
    return "\x1b[<0;" + cell + "M\x1b[<0;" + cell + "m";
}
std::string wheel_down(int column, int row) {
    return "\x1b[<65;" + std::to_string(column) + ";" + std::to_string(row) + "M";
}

TEST(EditorPointer, ClicksAndTheWheelDriveTheEditorAndTheMouseIsGivenBack) {
    EditorRun run({"-N"});
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    EXPECT_TRUE(run.session().screen().mouse_reporting());
    run.send(click(5, 7));  // [3] - Monster Gold
    ASSERT_TRUE(ok(run.wait_row(7, "[ Gold ]")));
    run.send(
        "\x19"
        "42");
    run.send(click(24, 25));  // [ENTER] on the key help
    ASSERT_TRUE(ok(run.wait_row(6, "[42]")));
    run.send(wheel_down(40, 12));
    ASSERT_TRUE(ok(run.wait_main_screen(1, 2)));
    run.send(click(66, 25));  // [ESC]: the exit question, a change having been made
    ASSERT_TRUE(ok(run.wait_row(7, "Do you want to save your changes?")));
    run.send(click(39, 10));  // NO
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    run.expect_terminal_restored();
    EXPECT_EQ(run.file_bytes(), run.original_bytes());
}

TEST(EditorPointer, AClickIsTakenInTheCentredFrameOfALargerWindow) {
    EditorRunOptions options = with_arguments({"-N"});
    options.rows = 31;  // the frame from row 4, column 11 (1-based)
    options.columns = 100;
    TableFolder folder;
    EditorRun run(folder, options);
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    run.send(click(5, 7));    // left of the frame: nothing
    run.send(click(15, 10));  // [3] - Monster Gold, in the frame
    ASSERT_TRUE(ok(run.wait_row(7, "[ Gold ]")));
    run.send(click(95, 20));  // right of the frame: nothing
    run.send(click(30, 20));  // in the frame, outside the box: Esc
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    run.escape();
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    run.expect_terminal_restored();
}

TEST(EditorPointer, NoMouseAndTheEnvironmentLeaveTheTerminalsMouseAlone) {
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string no_mouse;  // VESK_NO_MOUSE, "" for none
        bool reported;
    } cases[] = {
        {"--no-mouse", {"-N", "--no-mouse"}, "", false},
        {"VESK_NO_MOUSE=1", {"-N"}, "1", false},
        {"VESK_NO_MOUSE=0", {"-N"}, "0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditorRunOptions options = with_arguments(c.arguments);
        if (!c.no_mouse.empty()) options.environment.emplace_back("VESK_NO_MOUSE", c.no_mouse);
        TableFolder folder;
        EditorRun run(folder, options);
        ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
        EXPECT_EQ(run.session().screen().mouse_reported_once(), c.reported);
        run.escape();
        ExitStatus status;
        ASSERT_TRUE(ok(run.session().wait_exit(&status)));
        run.expect_terminal_restored();
    }
}

TEST(EditorPointer, ASignalThatEndsTheProgramSwitchesTheMouseOff) {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        EditorRun run({"-N"});
        ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
        ASSERT_TRUE(run.session().screen().mouse_reporting());
        run.session().process().signal(sig);
        ExitStatus status;
        ASSERT_TRUE(ok(run.session().wait_exit(&status)));
        run.expect_terminal_restored();
    }
}

// Ctrl-Z gives the terminal back with the mouse off; the continue takes it again with the
// mouse on, and a click works as before.
TEST(EditorPointer, ASuspensionSwitchesTheMouseOffAndTheContinueOnAgain) {
    EditorRunOptions options;
    options.job_control = true;
    TableFolder folder;
    EditorRun run(folder, options);
    const VtermScreen& screen = run.session().screen();
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    ASSERT_TRUE(screen.mouse_reporting());
    const pid_t job = run.session().process().foreground_group();
    ASSERT_NE(job, run.session().process().pid());
    run.send("\x1a");
    ASSERT_TRUE(ok(run.session().wait_until(
        [&] { return process_is_stopped(job) && !screen.alternate_screen() && !screen.mouse_reporting(); },
        "the editor stopped, the terminal given back with the mouse off")));
    kill(job, SIGCONT);
    ASSERT_TRUE(ok(run.session().wait_until([&] { return screen.alternate_screen() && screen.mouse_reporting(); },
                                            "the terminal taken again with the mouse on")));
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    run.send(click(5, 7));  // [3] - Monster Gold
    ASSERT_TRUE(ok(run.wait_row(7, "[ Gold ]")));
    run.escape();
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    run.escape();
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    run.expect_terminal_restored();
}

// A crash, as the hardware or abort() signals it, leaves the terminal not reporting the mouse.
// (How it ends differs: the sanitizers' handlers of the faults exit with their own status.)
TEST(EditorPointer, ACrashSwitchesTheMouseOff) {
    for (const int sig : {SIGSEGV, SIGBUS, SIGABRT}) {
        SCOPED_TRACE(strsignal(sig));
        EditorRunOptions options;
        options.shell_before = "ulimit -c 0";
        TableFolder folder;
        EditorRun run(folder, options);
        ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
        ASSERT_TRUE(run.session().screen().mouse_reporting());
        run.session().process().signal(sig);
        ExitStatus status;
        ASSERT_TRUE(ok(run.session().wait_exit(&status)));
        run.expect_terminal_restored();
    }
}

}  // namespace
