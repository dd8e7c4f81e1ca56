// The harness itself, on small shell programs and functions whose effect on a terminal is known.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "testing/piped_run.h"
#include "testing/vterm_session.h"
#include "testing/wait_result_gtest.h"

namespace {

// Builds options that run `script` through `sh -c` as one argument. A doubled backslash in the C++
// literal leaves a single one for the shell's printf, which turns `\033` into ESC.
PtyOptions shell(const std::string& script, int rows = 25, int columns = 80) {
    PtyOptions o;
    o.program = "/bin/sh";
    o.arguments = {"-c", script};
    o.rows = rows;
    o.columns = columns;
    return o;
}

TEST(VtermSession, ShowsGlyphsColoursAndAttributes) {
    // The first cell sends 24-bit colours: 0;0;170 is #0000AA and 85;255;85 is #55FF55. The octal
    // bytes 342 230 272 are E2 98 BA, the UTF-8 form of U+263A.
    VtermSession s(
        shell("printf '\\033[38;2;0;0;170;48;2;85;255;85mA\\033[0m"
              "\\033[5;1m\\342\\230\\272\\033[0m\\033[31;44mR'"));
    ExitStatus status;
    ASSERT_TRUE(ok(s.wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);

    CellView a = s.screen().cell(0, 0);
    EXPECT_EQ(a.glyph, "A");
    EXPECT_EQ(to_hex(a.fg), "#0000AA");
    EXPECT_EQ(to_hex(a.bg), "#55FF55");
    // A colour sent as 24-bit has no palette index, which the cell view reports as -1.
    EXPECT_EQ(a.fg_index, -1);

    CellView smile = s.screen().cell(0, 1);
    EXPECT_EQ(smile.glyph, "☺");
    EXPECT_TRUE(smile.blink);
    EXPECT_TRUE(smile.bold);
    EXPECT_TRUE(smile.fg_default);

    CellView r = s.screen().cell(0, 2);
    EXPECT_EQ(r.fg_index, 1);  // ANSI red
    EXPECT_EQ(r.bg_index, 4);  // ANSI blue
    // The reset before the R must have ended the blinking of the cell before it.
    EXPECT_FALSE(r.blink);
    EXPECT_EQ(s.screen().row_text(0), "A☺R");
}

TEST(VtermSession, FollowsCursorAndTerminalModes) {
    // Switches to the alternate screen, picks a steady underline cursor, hides it and writes x at
    // row 5, column 10. Those are 1-based, so the x is in cell (4, 9) and leaves the cursor at
    // column 10. The sleep keeps the program alive while its modes are checked.
    VtermSession s(shell("printf '\\033[?1049h\\033[4 q\\033[?25l\\033[5;10Hx'; sleep 5"));
    ASSERT_TRUE(ok(s.wait_until([&] { return s.screen().cell(4, 9).glyph == "x"; }, "the x")));
    CursorView c = s.screen().cursor();
    EXPECT_EQ(c.row, 4);
    EXPECT_EQ(c.column, 10);
    EXPECT_FALSE(c.visible);
    EXPECT_EQ(c.shape, CursorShape::underline);
    EXPECT_FALSE(c.blinking);
    EXPECT_TRUE(s.screen().alternate_screen());

    s.process().signal(SIGTERM);
    ExitStatus status;
    ASSERT_TRUE(ok(s.wait_exit(&status)));
    // Death by the signal and an ordinary exit both count; this test only needs the program to
    // end.
    EXPECT_TRUE(status.signalled || status.exited) << describe(status);
}

TEST(VtermSession, AnswersDeviceAttributeQueries) {
    // The program asks for the primary device attributes and prints the answer's first bytes.
    VtermSession s(
        shell("stty raw -echo; printf '\\033[c'; "
              "a=$(dd bs=1 count=3 2>/dev/null | od -An -tx1); "
              "stty sane; echo; echo \"answer:$a\""));
    // Raw mode lets dd read the answer without waiting for a newline, and -echo keeps it off the
    // screen. od prints a space before each byte, so ESC [ ? appears as " 1b 5b 3f" right after
    // the colon.
    ASSERT_TRUE(ok(s.wait_for_text("answer: 1b 5b 3f")));
}

TEST(VtermSession, ReportsModesBeforeAndAfter) {
    VtermSession s(shell("stty raw -echo; echo changed; sleep 5"));
    // The word is printed after stty has returned, so the modes read next are the changed ones.
    ASSERT_TRUE(ok(s.wait_for_text("changed")));
    EXPECT_FALSE(same_modes(s.process().modes(), s.process().modes_at_start())) << describe_modes(s.process().modes());
    s.process().signal(SIGKILL);
    ExitStatus status;
    ASSERT_TRUE(ok(s.wait_exit(&status)));
    EXPECT_TRUE(status.signalled);
    // SIGKILL cannot be caught, so no other ending is acceptable here.
    EXPECT_EQ(status.signal, SIGKILL);
}

TEST(VtermSession, ResizesTerminalAndSignalsTheProgram) {
    VtermSession s(
        shell("trap 'stty size; exit 7' WINCH; echo waiting; "
              "while :; do sleep 0.02; done",
              25, 80));
    // The trap is set before the word is printed. A resize sent earlier could find no trap, and
    // SIGWINCH is ignored by default. The shell runs a trap only between commands, hence the short
    // sleeps in its loop.
    ASSERT_TRUE(ok(s.wait_for_text("waiting")));
    s.resize(40, 120);
    EXPECT_EQ(s.screen().rows(), 40);
    EXPECT_EQ(s.screen().columns(), 120);
    ASSERT_TRUE(ok(s.wait_for_text("40 120")));
    ExitStatus status;
    ASSERT_TRUE(ok(s.wait_exit(&status)));
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 7);
}

TEST(VtermSession, KeepsRowsScrolledOffTheNormalScreen) {
    // After the last newline the cursor stands on an empty tenth row, so nine lines stay visible,
    // line21 to line29, and line0 to line20 have scrolled off.
    VtermSession s(shell("i=0; while [ $i -lt 30 ]; do echo line$i; i=$((i+1)); done", 10, 40));
    ExitStatus status;
    ASSERT_TRUE(ok(s.wait_exit(&status)));
    ASSERT_FALSE(s.screen().scrollback().empty());
    EXPECT_EQ(s.screen().scrollback().front(), "line0");
    EXPECT_TRUE(s.screen().contains("line29"));
}

TEST(VtermSession, LooksAtTheScreenOnlyBetweenSynchronizedUpdates) {
    VtermSession s(
        shell("printf '\\033[?2026hfirst half '; sleep 0.3; "
              "printf 'second half\\033[?2026l'; sleep 5"));
    // The pause puts the halves into separate reads. The first half is on the screen early, but
    // the wait may not return before the end marker, and by then the second half is there too.
    ASSERT_TRUE(ok(s.wait_for_text("first half")));
    EXPECT_TRUE(s.screen().contains("second half")) << s.dump();
}

TEST(VtermSession, TimeoutNamesTheWaitAndShowsTheScreen) {
    VtermSession s(shell("echo present; sleep 5"));
    ASSERT_TRUE(ok(s.wait_for_text("present")));
    // 200 ms is well within the program's sleep, so the wait ends by its timeout while the program
    // still runs.
    WaitResult r = s.wait_for_text("absent", 200);
    EXPECT_FALSE(r);
    EXPECT_NE(r.failure.find("\"absent\" on the screen"), std::string::npos) << r.failure;
    EXPECT_NE(r.failure.find("present"), std::string::npos) << r.failure;
}

// A function of the test runs on the pty with the session's environment, and its return value
// is the child's exit status.
TEST(VtermSession, RunsAFunctionInTheTerminalWithItsEnvironment) {
    PtyOptions o;
    o.term = "xterm-direct";
    o.colorterm = "truecolor";
    VtermSession s(o, [] {
        const char* term = std::getenv("TERM");
        const char* colorterm = std::getenv("COLORTERM");
        std::printf("%s %s %s", isatty(STDIN_FILENO) ? "tty" : "no-tty", term ? term : "-",
                    colorterm ? colorterm : "-");
        // The text has no newline, so line buffering alone would not send it to the terminal.
        std::fflush(stdout);
        return 7;
    });
    ExitStatus status;
    ASSERT_TRUE(ok(s.wait_exit(&status)));
    EXPECT_EQ(describe(status), "exit status 7");
    EXPECT_EQ(s.screen().row_text(0), "tty xterm-direct truecolor");
}

TEST(VtermSession, AnswersTheKittyKeyboardQueryOnlyWhenAsked) {
    for (bool kitty : {false, true}) {
        SCOPED_TRACE(kitty);
        VtermSession s(PtyOptions{}, [] {
            termios raw;
            tcgetattr(STDIN_FILENO, &raw);
            // Without raw mode the read below would wait for a newline, which the terminal's
            // answers do not contain.
            cfmakeraw(&raw);
            tcsetattr(STDIN_FILENO, TCSANOW, &raw);
            // The query, then a primary device attributes query that every terminal answers.
            [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, "\x1b[?u\x1b[c", 8);
            char reply[64] = {};
            size_t got = 0;
            // Answers may arrive in pieces, so reading goes on until the c that ends the device
            // attributes; the kitty answer contains no c. The zeroed buffer keeps one byte free,
            // so strchr always finds a terminator.
            while (got < sizeof reply - 1 && !std::strchr(reply, 'c')) {
                const ssize_t r = read(STDIN_FILENO, reply + got, sizeof reply - 1 - got);
                if (r <= 0) break;
                got += static_cast<size_t>(r);
            }
            // The kitty answer comes ahead of the device attributes, as kitty sends it.
            return std::strncmp(reply, "\x1b[?0u\x1b[?", 7) == 0 ? 1 : 0;
        });
        // The child may already have written its query, but the session handles output only during
        // a wait, so setting this now is still in time.
        if (kitty) s.answer_kitty_keyboard_queries();
        ExitStatus status;
        ASSERT_TRUE(ok(s.wait_exit(&status)));
        EXPECT_EQ(describe(status), kitty ? "exit status 1" : "exit status 0");
    }
}

TEST(PtyProcess, AJobRunsInAForegroundGroupOfItsOwn) {
    PtyOptions o;
    o.job_control = true;
    VtermSession s(o, [] {
        // A session leader's group has the session's id, so OWN needs a group that is both in the
        // foreground and different from the leader's.
        std::printf(getpgrp() == tcgetpgrp(STDIN_FILENO) && getpgrp() != getsid(0) ? "OWN" : "LEADER");
        std::fflush(stdout);
        return 0;
    });
    ExitStatus status;
    ASSERT_TRUE(ok(s.wait_exit(&status)));
    EXPECT_EQ(describe(status), "exit status 0");
    EXPECT_EQ(s.screen().row_text(0), "OWN");
}

TEST(PipedRun, CapturesOutputErrorAndStatus) {
    // Standard input is expected not to be a terminal, so `test -t 0` fails and the shell exits
    // with 4.
    PipedResult r = run_piped("/bin/sh", {"-c", "echo out; echo err >&2; test -t 0 || exit 4"});
    EXPECT_EQ(r.out, "out\n");
    EXPECT_EQ(r.err, "err\n");
    EXPECT_TRUE(r.status.exited);
    EXPECT_EQ(r.status.code, 4);
}

}  // namespace
