// The harness itself, on small shell programs whose effect on a terminal is known.
#include <signal.h>

#include "testing/piped_run.h"
#include "testing/vterm_session.h"
#include "testing/wait_result_gtest.h"

namespace {

PtyOptions shell(const std::string& script, int rows = 25, int columns = 80) {
    PtyOptions o;
    o.program = "/bin/sh";
    o.arguments = {"-c", script};
    o.rows = rows;
    o.columns = columns;
    return o;
}

TEST(VtermSession, ShowsGlyphsColoursAndAttributes) {
    VtermSession s(shell("printf '\\033[38;2;0;0;170;48;2;85;255;85mA\\033[0m"
                         "\\033[5;1m\\342\\230\\272\\033[0m\\033[31;44mR'"));
    ExitStatus status;
    ASSERT_TRUE(ok(s.wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);

    CellView a = s.screen().cell(0, 0);
    EXPECT_EQ(a.glyph, "A");
    EXPECT_EQ(to_hex(a.fg), "#0000AA");
    EXPECT_EQ(to_hex(a.bg), "#55FF55");
    EXPECT_EQ(a.fg_index, -1);

    CellView smile = s.screen().cell(0, 1);
    EXPECT_EQ(smile.glyph, "☺");
    EXPECT_TRUE(smile.blink);
    EXPECT_TRUE(smile.bold);
    EXPECT_TRUE(smile.fg_default);

    CellView r = s.screen().cell(0, 2);
    EXPECT_EQ(r.fg_index, 1);  // ANSI red
    EXPECT_EQ(r.bg_index, 4);  // ANSI blue
    EXPECT_FALSE(r.blink);
    EXPECT_EQ(s.screen().row_text(0), "A☺R");
}

TEST(VtermSession, FollowsCursorAndTerminalModes) {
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
    EXPECT_TRUE(status.signalled || status.exited) << describe(status);
}

TEST(VtermSession, AnswersDeviceAttributeQueries) {
    // The program asks for the primary device attributes and prints the answer's first bytes.
    VtermSession s(shell("stty raw -echo; printf '\\033[c'; "
                         "a=$(dd bs=1 count=3 2>/dev/null | od -An -tx1); "
                         "stty sane; echo; echo \"answer:$a\""));
    ASSERT_TRUE(ok(s.wait_for_text("answer: 1b 5b 3f")));
}

TEST(VtermSession, ReportsModesBeforeAndAfter) {
    VtermSession s(shell("stty raw -echo; echo changed; sleep 5"));
    ASSERT_TRUE(ok(s.wait_for_text("changed")));
    EXPECT_FALSE(same_modes(s.process().modes(), s.process().modes_at_start()))
        << describe_modes(s.process().modes());
    s.process().signal(SIGKILL);
    ExitStatus status;
    ASSERT_TRUE(ok(s.wait_exit(&status)));
    EXPECT_TRUE(status.signalled);
    EXPECT_EQ(status.signal, SIGKILL);
}

TEST(VtermSession, ResizesTerminalAndSignalsTheProgram) {
    VtermSession s(shell("trap 'stty size; exit 7' WINCH; echo waiting; "
                         "while :; do sleep 0.02; done",
                         25, 80));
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
    VtermSession s(shell("i=0; while [ $i -lt 30 ]; do echo line$i; i=$((i+1)); done", 10, 40));
    ExitStatus status;
    ASSERT_TRUE(ok(s.wait_exit(&status)));
    ASSERT_FALSE(s.screen().scrollback().empty());
    EXPECT_EQ(s.screen().scrollback().front(), "line0");
    EXPECT_TRUE(s.screen().contains("line29"));
}

TEST(VtermSession, LooksAtTheScreenOnlyBetweenSynchronizedUpdates) {
    VtermSession s(shell("printf '\\033[?2026hfirst half '; sleep 0.3; "
                         "printf 'second half\\033[?2026l'; sleep 5"));
    ASSERT_TRUE(ok(s.wait_for_text("first half")));
    EXPECT_TRUE(s.screen().contains("second half")) << s.dump();
}

TEST(VtermSession, TimeoutNamesTheWaitAndShowsTheScreen) {
    VtermSession s(shell("echo present; sleep 5"));
    ASSERT_TRUE(ok(s.wait_for_text("present")));
    WaitResult r = s.wait_for_text("absent", 200);
    EXPECT_FALSE(r);
    EXPECT_NE(r.failure.find("\"absent\" on the screen"), std::string::npos) << r.failure;
    EXPECT_NE(r.failure.find("present"), std::string::npos) << r.failure;
}

TEST(PipedRun, CapturesOutputErrorAndStatus) {
    PipedResult r = run_piped("/bin/sh", {"-c", "echo out; echo err >&2; test -t 0 || exit 4"});
    EXPECT_EQ(r.out, "out\n");
    EXPECT_EQ(r.err, "err\n");
    EXPECT_TRUE(r.status.exited);
    EXPECT_EQ(r.status.code, 4);
}

}  // namespace
