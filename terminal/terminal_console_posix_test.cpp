// The terminal console on a real pseudo-terminal, read back through libvterm: what it shows,
// the keys it hands over, and the terminal given back at every way out.
#include "terminal/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "testing/cells.h"
#include "testing/pty_process.h"
#include "testing/vga_colours.h"
#include "testing/vterm_session.h"
#include "testing/wait_result_gtest.h"

namespace {

Frame blank_frame() {
    Frame f;
    for (int i = 0; i < FRAME_BYTES; i += 2) f.cells[i] = 0x20, f.cells[i + 1] = 0x07;
    for (int i = 0; i < 16; ++i) f.colours[i] = VGA_COLOURS[i];
    return f;
}

// HELLO in white on blue, the PC's graphic glyphs for 01h 03h 1Bh 7Fh B0h DBh, an underline
// cursor at row 2 column 5.
Frame test_frame() {
    Frame f = blank_frame();
    put_text(f, 0, 0, "HELLO", 0x1F);
    put_text(f, 0, 1, "\x01\x03\x1b\x7f\xb0\xdb", 0x0E);
    f.cursor_row = 2, f.cursor_column = 5, f.cursor_start = 7, f.cursor_end = 8;
    return f;
}

std::unique_ptr<TerminalConsole> open_console() {
    std::string error;
    auto console = TerminalConsole::open(&error);
    if (!console) _exit(10);
    return console;
}

// Shows the test frame and "KEY aa ss" for each key until 'q'.
int echo_keys() {
    auto console = open_console();
    Frame f = test_frame();
    console->present(f);
    for (;;) {
        std::deque<PcKeystroke> keys;
        console->read_keys(keys, true);
        for (const PcKeystroke& k : keys) {
            if (k.ascii == 'q') {
                console->finish(f);
                return 0;
            }
            char text[16];
            snprintf(text, sizeof text, "KEY %02X %02X", k.ascii, k.scan);
            put_text(f, 0, 3, text);
            console->present(f);
        }
    }
}

// The test frame until 'q' (status 0) or, as a program ends on its user's Esc, Esc (status 7),
// saying that it may (or may not) end at once on Esc.
int leave_on_esc(bool can_leave) {
    auto console = open_console();
    console->set_can_leave(can_leave);
    Frame f = test_frame();
    console->present(f);
    for (;;) {
        std::deque<PcKeystroke> keys;
        console->read_keys(keys, true);
        for (const PcKeystroke& k : keys)
            if (k.ascii == 'q' || k == PcKeystroke{0x1B, 0x01}) {
                console->finish(f);
                return k.ascii == 'q' ? 0 : 7;
            }
    }
}

// The test frame, and on row 3 the characters of every key typed, until 'q'. It first puts its
// terminal in raw mode, waits until the keys typed ahead (`typed_ahead` characters) wait there,
// and only then opens the console.
int show_typed_after(size_t typed_ahead) {
    termios raw{};
    tcgetattr(STDIN_FILENO, &raw);
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    for (;;) {
        int waiting = 0;
        if (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && static_cast<size_t>(waiting) >= typed_ahead) break;
        pollfd in{STDIN_FILENO, POLLIN, 0};
        poll(&in, 1, 10);  // a key comes, or the count is asked again
    }
    auto console = open_console();
    Frame f = test_frame();
    std::string typed = "TYPED ";
    for (;;) {
        put_text(f, 0, 3, typed.c_str());
        console->present(f);
        std::deque<PcKeystroke> keys;
        console->read_keys(keys, true);
        for (const PcKeystroke& k : keys) {
            if (k.ascii == 'q') {
                console->finish(f);
                return 0;
            }
            typed += static_cast<char>(k.ascii);
        }
    }
}

void no_core_dumps() {
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

// A terminal of `rows` x `columns` that takes 24-bit colour.
PtyOptions terminal(int rows = 25, int columns = 80) {
    PtyOptions o;
    o.rows = rows;
    o.columns = columns;
    o.colorterm = "truecolor";
    return o;
}

// Waits for the program to end, failing the test if it does not; how it ended.
ExitStatus end_of(VtermSession& child) {
    ExitStatus status;
    EXPECT_TRUE(ok(child.wait_exit(&status)));
    return status;
}

bool modes_as_before(VtermSession& child) {
    return same_modes(child.process().modes(), child.process().modes_at_start());
}

bool raw_now(VtermSession& child) { return !(child.process().modes().c_lflag & (ICANON | ECHO | ISIG)); }

TEST(TerminalConsole, ShowsTheFrameCentredAndGivesTheTerminalBack) {
    VtermSession child(terminal(40, 120), echo_keys);
    const VtermScreen& screen = child.screen();
    const int top = 7, left = 20;
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.cell(top, left).glyph == "H"; }, "HELLO, centred")));
    EXPECT_TRUE(screen.alternate_screen());
    EXPECT_EQ(screen.text(top, left, 5), "HELLO");
    const CellView hello = screen.cell(top, left);
    ASSERT_EQ(hello.bg_index, -1);  // set as RGB
    EXPECT_EQ(hello.bg.b, 0xAA);
    EXPECT_EQ(hello.fg.r, 0xFF);
    EXPECT_EQ(screen.text(top + 1, left, 6), "☺♥←⌂░█");
    EXPECT_EQ(screen.cursor().row, top + 2);
    EXPECT_EQ(screen.cursor().column, left + 5);
    EXPECT_TRUE(raw_now(child));

    child.send("q");
    EXPECT_EQ(describe(end_of(child)), "exit status 0");
    EXPECT_FALSE(screen.alternate_screen());
    EXPECT_TRUE(screen.cursor().visible);
    EXPECT_TRUE(modes_as_before(child));
    EXPECT_NE(child.output().find("\x1b[0 q"), std::string::npos);  // the default cursor shape
    // The last screen's rows stay on view: HELLO and the glyphs, nothing of the blank rows below.
    EXPECT_EQ(screen.text(0, 0, 5), "HELLO");
    EXPECT_EQ(screen.cell(1, 0).glyph, "☺");
    EXPECT_EQ(screen.cursor().row, 2);  // after the two rows printed
}

struct KeyCase {
    std::string bytes;
    const char* shown;
};

TEST(TerminalConsole, KeysAreDecodedAndHandedOver) {
    VtermSession child(terminal(), echo_keys);
    const VtermScreen& screen = child.screen();
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("HELLO"); }, "HELLO")));
    const KeyCase cases[] = {
        {"\x1b[1;5D", "KEY 00 73"},
        {"\x1b", "KEY 1B 01"},
        {"\xc3\xa9", "KEY 82 00"},
        {"\x7f", "KEY 08 0E"},
        {"\x1b"
         "2",
         "KEY 00 79"},
        {"\x19", "KEY 19 15"},
        {"\x1b[5~", "KEY 00 49"},
        {"\x1b[?62c", "KEY 00 49"},  // a late reply is no key
        {"\x03", "KEY 03 2E"},
        {"\x1bOP", "KEY 00 3B"},
    };
    for (const KeyCase& c : cases) {
        child.send(c.bytes);
        EXPECT_TRUE(ok(child.wait_until([&] { return screen.text(3).rfind(c.shown, 0) == 0; }, c.shown, 3000)));
    }
    child.send("q");
    EXPECT_EQ(describe(end_of(child)), "exit status 0");
}

// Written to by the test once it has typed every key of a flood, read by the child.
int g_flood_sent[2] = {-1, -1};

// Sleeps (the console reading its input meanwhile) until the test says it has typed every key,
// then shows how many keys the program gets: no more than the keyboard holds.
int count_flooded_keys() {
    auto console = open_console();
    Frame f = test_frame();
    put_text(f, 0, 3, "READY");
    console->present(f);
    char sent = 0;
    while (read(g_flood_sent[0], &sent, 1) != 1) console->sleep_until_ns(console->now_ns() + 20'000'000);
    console->sleep_until_ns(console->now_ns() + 200'000'000);  // the last keys reach the pty
    std::deque<PcKeystroke> keys;
    console->read_keys(keys, false);
    char text[24];
    snprintf(text, sizeof text, "COUNT %zu", keys.size());
    put_text(f, 0, 3, text);
    console->present(f);
    console->read_keys(keys, true);
    console->finish(f);
    return 0;
}

TEST(TerminalConsole, AFloodOfKeysIsCutToWhatTheKeyboardHolds) {
    ASSERT_EQ(pipe(g_flood_sent), 0);
    fcntl(g_flood_sent[0], F_SETFL, O_NONBLOCK);
    VtermSession child(terminal(), count_flooded_keys);
    const VtermScreen& screen = child.screen();
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.text(3).rfind("READY", 0) == 0; }, "READY")));
    child.send(std::string(1000, 'a'));
    ASSERT_EQ(write(g_flood_sent[1], "s", 1), 1);
    const std::string expected = "COUNT " + std::to_string(PC_KEYBOARD_CAPACITY);
    EXPECT_TRUE(ok(child.wait_until([&] { return screen.text(3).rfind(expected, 0) == 0; }, expected)));
    child.send("q");
    EXPECT_EQ(describe(end_of(child)), "exit status 0");
    close(g_flood_sent[0]);
    close(g_flood_sent[1]);
}

// Keys typed at the notice are dropped: kept for later, they would act unseen once it grows.
TEST(TerminalConsole, TooSmallTerminalShowsTheSizesAndDropsKeysTypedMeanwhile) {
    VtermSession child(terminal(24, 80), echo_keys);
    const VtermScreen& screen = child.screen();
    ASSERT_TRUE(
        ok(child.wait_until([&] { return screen.contains("80x25") && screen.contains("80x24"); }, "the sizes")));
    EXPECT_TRUE(screen.contains("Keys typed until then are ignored.")) << screen.dump();
    child.send("a");
    child.pump_for(300);
    EXPECT_FALSE(screen.contains("KEY")) << screen.dump();
    child.resize(25, 80);
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("HELLO"); }, "HELLO")));
    EXPECT_FALSE(screen.contains("80x24"));
    child.send("b");
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("KEY 62 30"); }, "KEY 62 30")));
    EXPECT_FALSE(screen.contains("KEY 61 1E")) << "the a typed at the notice\n" << screen.dump();
    child.resize(30, 100);  // a full repaint, centred anew
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.text(2, 10, 5) == "HELLO"; }, "HELLO, centred anew")));
    child.send("q");
    EXPECT_EQ(describe(end_of(child)), "exit status 0");
}

// Bracketed paste is on while the console runs and off once it is given back; a paste comes as
// characters with scan code 0, its first line only.
TEST(TerminalConsole, BracketedPasteComesAsCharactersWithoutKeys) {
    VtermSession child(terminal(), echo_keys);
    const VtermScreen& screen = child.screen();
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("HELLO"); }, "HELLO")));
    EXPECT_NE(child.output().find("\x1b[?2004h"), std::string::npos);
    child.send("\x1b[200~A\rq\x1b[201~");
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("KEY 41 00"); }, "KEY 41 00")));
    child.pump_for(200);
    EXPECT_TRUE(screen.contains("KEY 41 00")) << "nothing after the line end: " << screen.dump();
    child.send("q");
    EXPECT_EQ(describe(end_of(child)), "exit status 0");
    EXPECT_NE(child.output().rfind("\x1b[?2004l"), std::string::npos);
    EXPECT_GT(child.output().rfind("\x1b[?2004l"), child.output().find("\x1b[?2004h"));
}

class FatalSignal : public testing::TestWithParam<int> {};

TEST_P(FatalSignal, GivesTheTerminalBackAndEndsAsTheSignalWould) {
    const int sig = GetParam();
    VtermSession child(terminal(), [] {
        no_core_dumps();
        return echo_keys();
    });
    const VtermScreen& screen = child.screen();
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("HELLO"); }, "HELLO")));
    ASSERT_TRUE(screen.alternate_screen());
    child.process().signal(sig);
    const ExitStatus status = end_of(child);
    ASSERT_TRUE(status.signalled) << describe(status);
    EXPECT_EQ(status.signal, sig);
    EXPECT_FALSE(screen.alternate_screen());
    EXPECT_TRUE(screen.cursor().visible);
    EXPECT_TRUE(modes_as_before(child));
    EXPECT_EQ(screen.text(0, 0, 5), "HELLO") << screen.dump();
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignal, testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// A fault the sanitizers report (they end the program themselves) and one only the hardware sees.
class Fault : public testing::TestWithParam<int> {};

TEST_P(Fault, GivesTheTerminalBack) {
    const int kind = GetParam();
    VtermSession child(terminal(), [kind] {
        no_core_dumps();
        auto console = open_console();
        console->present(test_frame());
        std::deque<PcKeystroke> keys;
        console->read_keys(keys, true);
        if (kind == 0) {
            volatile int* nowhere = nullptr;
            return *nowhere;
        }
        void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
        return 0;
    });
    const VtermScreen& screen = child.screen();
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("HELLO"); }, "HELLO")));
    child.send("x");
    const ExitStatus status = end_of(child);
    EXPECT_TRUE(status.signalled || (status.exited && status.code != 0)) << describe(status);
    EXPECT_FALSE(screen.alternate_screen()) << screen.dump();
    EXPECT_TRUE(modes_as_before(child));
    const size_t left = child.output().rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    EXPECT_NE(child.output().find("HELLO", left), std::string::npos);  // the report may follow
}

INSTANTIATE_TEST_SUITE_P(Kinds, Fault, testing::Values(0, 1));

// A stop, sent from outside or typed as Ctrl-Z (which is then no key), gives the terminal back;
// the continue takes it again and draws the screen anew.
TEST(TerminalConsole, SuspendGivesTheTerminalBackAndContinueTakesItAgain) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "Ctrl-Z" : "SIGTSTP");
        PtyOptions as_job = terminal();
        as_job.job_control = true;
        VtermSession child(as_job, echo_keys);
        const VtermScreen& screen = child.screen();
        ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("HELLO"); }, "HELLO")));
        const pid_t job = child.process().foreground_group();
        ASSERT_NE(job, child.process().pid());
        if (typed)
            child.send("\x1a");
        else
            kill(job, SIGTSTP);
        ASSERT_TRUE(ok(child.wait_until([&] { return process_is_stopped(job) && !screen.alternate_screen(); },
                                        "the job stopped and the terminal given back")));
        EXPECT_TRUE(modes_as_before(child));
        kill(job, SIGCONT);
        ASSERT_TRUE(ok(child.wait_until([&] { return screen.alternate_screen() && screen.contains("HELLO"); },
                                        "the screen taken again")));
        EXPECT_TRUE(raw_now(child));
        child.send("z");
        EXPECT_TRUE(ok(child.wait_until([&] { return screen.contains("KEY 7A 2C"); }, "KEY 7A 2C")));
        EXPECT_FALSE(screen.contains("KEY 1A")) << "Ctrl-Z reached the program as a key";
        child.send("q");
        EXPECT_EQ(describe(end_of(child)), "exit status 0");
    }
}

// At the too-small notice Esc or Ctrl-C asks the program to leave when it may: it is handed
// Esc, and ends by its own way out (status 7 here), the terminal given back with nothing of the
// frame it never showed. When it may not, the notice says that the window must grow first.
TEST(TerminalConsole, EscAtTheTooSmallNoticeLeavesOnlyWhenNothingWouldBeLost) {
    for (const char* key : {"\x1b", "\x03"}) {
        SCOPED_TRACE(key[0] == 0x1b ? "Esc" : "Ctrl-C");
        VtermSession child(terminal(), [] { return leave_on_esc(true); });
        const VtermScreen& screen = child.screen();
        ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("HELLO"); }, "HELLO")));
        child.resize(20, 70);
        ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("press Esc to leave"); }, "the notice")));
        child.send(key);
        EXPECT_EQ(describe(end_of(child)), "exit status 7");
        EXPECT_FALSE(screen.alternate_screen());
        EXPECT_TRUE(modes_as_before(child));
        const size_t left = child.output().rfind("\x1b[?1049l");
        ASSERT_NE(left, std::string::npos);
        EXPECT_EQ(child.output().find("HELLO", left), std::string::npos) << "the unseen frame was printed";
    }

    VtermSession child(terminal(), [] { return leave_on_esc(false); });
    const VtermScreen& screen = child.screen();
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("HELLO"); }, "HELLO")));
    child.resize(20, 70);
    ASSERT_TRUE(
        ok(child.wait_until([&] { return screen.contains("Keys typed until then are ignored."); }, "the notice")));
    child.send("\x1b");
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("There are unsaved changes"); },
                                    "the notice saying the window must grow")));
    child.resize(25, 80);
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("HELLO"); }, "the screen again")));
    child.send("q");
    EXPECT_EQ(describe(end_of(child)), "exit status 0");
}

// A terminal that never answers the device attributes holds the start for a second; keys typed
// ahead, read while the window still fitted, stay when the window shrinks in that second, and
// reach the program once it fits again.
TEST(TerminalConsole, KeysTypedBeforeTheWindowShrinksAreKept) {
    VtermSession child(terminal(), [] { return show_typed_after(2); });
    child.never_answer_device_attributes();
    const VtermScreen& screen = child.screen();
    ASSERT_TRUE(ok(child.wait_until([&] { return raw_now(child); }, "the terminal in raw mode")));
    child.send("ab");
    ASSERT_TRUE(ok(child.wait_until([&] { return child.output().find("\x1b[c") != std::string::npos; },
                                    "the device attributes query")));
    child.resize(24, 80);
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("80x24"); }, "the notice")));
    child.resize(25, 80);
    EXPECT_TRUE(ok(child.wait_until([&] { return screen.text(3).rfind("TYPED ab", 0) == 0; }, "TYPED ab")));
    child.send("q");
    EXPECT_EQ(describe(end_of(child)), "exit status 0");
}

TEST(TerminalConsole, SuspendWithNoOneToContinueItGoesOnAtOnce) {
    VtermSession child(terminal(), echo_keys);  // a session leader's own group: orphaned, never stopped
    const VtermScreen& screen = child.screen();
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("HELLO"); }, "HELLO")));
    child.process().signal(SIGTSTP);
    child.send("z");
    EXPECT_TRUE(ok(child.wait_until([&] { return screen.contains("KEY 7A 2C"); }, "KEY 7A 2C")));
    EXPECT_TRUE(screen.alternate_screen());
    EXPECT_TRUE(raw_now(child));
    child.send("q");
    EXPECT_EQ(describe(end_of(child)), "exit status 0");
}

TEST(TerminalConsole, AnErrorBeforeAnyFrameStaysOnTheNormalScreen) {
    VtermSession child(terminal(), [] {
        auto console = open_console();
        Frame f = blank_frame();
        put_text(f, 0, 1, "Error #10: cannot open the file");
        console->present(f);
        console->finish(f);
        return 0;
    });
    const VtermScreen& screen = child.screen();
    EXPECT_EQ(describe(end_of(child)), "exit status 0");
    EXPECT_EQ(child.output().find("\x1b[?1049h"), std::string::npos);
    EXPECT_EQ(screen.text(1, 0, 9), "Error #10") << screen.dump();
    EXPECT_TRUE(modes_as_before(child));
}

TEST(TerminalConsole, ARunEndingOnAClearedScreenPrintsNothing) {
    VtermSession child(terminal(), [] {
        auto console = open_console();
        console->present(test_frame());
        console->sleep_until_ns(console->now_ns() + 20'000'000);
        const Frame cleared = blank_frame();
        console->present(cleared);
        console->finish(cleared);
        return 0;
    });
    const VtermScreen& screen = child.screen();
    EXPECT_EQ(describe(end_of(child)), "exit status 0");
    const size_t left = child.output().rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    EXPECT_EQ(child.output().substr(left), "\x1b[?1049l");
    std::string shown;
    for (int row = 0; row < screen.rows(); ++row) shown += screen.row_text(row);
    EXPECT_EQ(shown, "") << screen.dump();
}

TEST(TerminalConsole, SixteenColoursWhereTheTerminalSaysNoMore) {
    PtyOptions plain = terminal();
    plain.term = "xterm";
    plain.colorterm = "";
    VtermSession child(plain, echo_keys);
    const VtermScreen& screen = child.screen();
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("HELLO"); }, "HELLO")));
    const CellView hello = screen.cell(0, 0);
    ASSERT_NE(hello.bg_index, -1);  // set by index
    EXPECT_EQ(hello.bg_index, 4);   // VGA blue is ANSI 4
    EXPECT_EQ(hello.fg_index, 15);
    EXPECT_EQ(child.output().find("38;2;"), std::string::npos);
    child.send("q");
    EXPECT_EQ(describe(end_of(child)), "exit status 0");
}

TEST(TerminalConsole, KittyKeyboardProtocolIsUsedWhereTheTerminalHasIt) {
    VtermSession child(terminal(), echo_keys);
    child.answer_kitty_keyboard_queries();
    const VtermScreen& screen = child.screen();
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("HELLO"); }, "HELLO")));
    const size_t enter = child.output().find("\x1b[?1049h");
    ASSERT_NE(enter, std::string::npos);
    EXPECT_EQ(child.output().find("\x1b[>1u"), enter + 8);
    child.send("\x1b[27u");
    EXPECT_TRUE(ok(child.wait_until([&] { return screen.contains("KEY 1B 01"); }, "KEY 1B 01")));
    child.send("\x1b[49;3u");
    EXPECT_TRUE(ok(child.wait_until([&] { return screen.contains("KEY 00 78"); }, "KEY 00 78")));
    child.send("q");
    EXPECT_EQ(describe(end_of(child)), "exit status 0");
    const size_t pop = child.output().rfind("\x1b[<u");
    ASSERT_NE(pop, std::string::npos);
    EXPECT_LT(pop, child.output().rfind("\x1b[?1049l"));
}

TEST(TerminalConsole, WithoutTheKittyProtocolNothingIsPushed) {
    VtermSession child(terminal(), echo_keys);
    const VtermScreen& screen = child.screen();
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("HELLO"); }, "HELLO")));
    child.send("q");
    EXPECT_EQ(describe(end_of(child)), "exit status 0");
    EXPECT_EQ(child.output().find("\x1b[>1u"), std::string::npos);
    EXPECT_EQ(child.output().find("\x1b[<u"), std::string::npos);
}

size_t count_of(const std::string& text, std::string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A terminal that knows synchronized output (kitty) takes an end without a beginning for the
// program's fault: the way out ends an update only when one was cut short.
TEST(TerminalConsole, AnUpdateIsEndedOnlyWhereOneBegan) {
    VtermSession child(terminal(), echo_keys);
    const VtermScreen& screen = child.screen();
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("HELLO"); }, "HELLO")));
    child.send("q");
    EXPECT_EQ(describe(end_of(child)), "exit status 0");
    EXPECT_EQ(count_of(child.output(), "\x1b[?2026l"), count_of(child.output(), "\x1b[?2026h"));
}

// xterm in its default setting sends Alt-1 as "1" with the eighth bit set (± in UTF-8): the
// console asks for ESC 1 instead while it runs, and puts xterm's own setting back as it leaves.
TEST(TerminalConsole, WithoutTheKittyProtocolAltSendsEscapeUntilTheTerminalIsGivenBack) {
    VtermSession child(terminal(), echo_keys);
    const VtermScreen& screen = child.screen();
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("HELLO"); }, "HELLO")));
    const size_t enter = child.output().find("\x1b[?1049h");
    ASSERT_NE(enter, std::string::npos);
    EXPECT_EQ(child.output().find("\x1b[?1036;1039s\x1b[?1036;1039h"), enter + 8) << "saved, then set";
    child.send(
        "\x1b"
        "1");
    EXPECT_TRUE(ok(child.wait_until([&] { return screen.contains("KEY 00 78"); }, "KEY 00 78")));
    child.send("q");
    EXPECT_EQ(describe(end_of(child)), "exit status 0");
    const size_t restore = child.output().rfind("\x1b[?1036;1039r");
    ASSERT_NE(restore, std::string::npos);
    EXPECT_GT(restore, enter);
    EXPECT_LT(restore, child.output().rfind("\x1b[?1049l"));
}

// A program polling for keys (as the box animations do) is never held up by an ESC that waits
// for its timeout: it polls on many times before the Esc key comes.
TEST(TerminalConsole, PollingForKeysNeverWaitsForTheEscTimeout) {
    VtermSession child(terminal(), [] {
        auto console = open_console();
        Frame f = test_frame();
        console->present(f);
        std::deque<PcKeystroke> keys;
        console->read_keys(keys, true);  // 'a': the ESC is on its way
        keys.clear();
        int polls = 0;
        const int64_t give_up = console->now_ns() + 5'000'000'000;
        while (keys.empty() && console->now_ns() < give_up) {
            console->read_keys(keys, false);
            ++polls;
        }
        char text[32];
        snprintf(text, sizeof text, "POLLS %s %02X", polls >= 10 ? "MANY" : "FEW", keys.empty() ? 0 : keys[0].ascii);
        put_text(f, 0, 3, text);
        console->present(f);
        console->read_keys(keys, true);
        console->finish(f);
        return 0;
    });
    const VtermScreen& screen = child.screen();
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("HELLO"); }, "HELLO")));
    child.send("a");
    child.send("\x1b");
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("POLLS"); }, "POLLS")));
    EXPECT_TRUE(screen.contains("POLLS MANY 1B")) << screen.dump();
    child.send("q");
    EXPECT_EQ(describe(end_of(child)), "exit status 0");
}

// Frames keep coming while the terminal reads nothing: the program is not held up, and once the
// terminal reads again it gets the newest state, not the backlog.
TEST(TerminalConsole, ATerminalThatStopsReadingHoldsNothingUp) {
    constexpr int FRAMES = 200;
    VtermSession child(terminal(), [] {
        auto console = open_console();
        Frame f = test_frame();
        const int64_t start = console->now_ns();
        for (int i = 1; i <= FRAMES; ++i) {
            for (int cell = 5 * FRAME_COLUMNS; cell < FRAME_COLUMNS * FRAME_ROWS; ++cell) {
                // every step changes most of the screen
                f.cells[2 * cell] = static_cast<uint8_t>('A' + (i + cell) % 26);
                f.cells[2 * cell + 1] = static_cast<uint8_t>(1 + (i + cell) % 15);
            }
            char text[32];
            snprintf(text, sizeof text, "FRAME %03d", i);
            put_text(f, 0, 3, text);
            console->present(f);
            console->sleep_until_ns(console->now_ns() + 1'000'000);
        }
        const int64_t elapsed_ms = (console->now_ns() - start) / 1'000'000;
        // Held up, the loop would have lasted as long as the terminal's pause.
        put_text(f, 0, 4, elapsed_ms < 1500 ? "NOT HELD UP" : "HELD UP");
        console->present(f);
        std::deque<PcKeystroke> keys;
        console->read_keys(keys, true);
        console->finish(f);
        return 0;
    });
    const VtermScreen& screen = child.screen();
    usleep(2'000'000);  // nothing read meanwhile
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("FRAME 200") && screen.contains("HELD UP"); },
                                    "FRAME 200 and HELD UP")));
    EXPECT_TRUE(screen.contains("NOT HELD UP")) << screen.dump();
    EXPECT_FALSE(screen.contains("FRAME 199"));
    child.send("q");
    EXPECT_EQ(describe(end_of(child)), "exit status 0");
}

// With SIGHUP ignored (nohup), a terminal that has gone still ends the program: it cannot go on
// without keys, and must not spin on a dead descriptor.
TEST(TerminalConsole, ATerminalThatGoesAwayEndsTheProgram) {
    VtermSession child(terminal(), [] {
        signal(SIGHUP, SIG_IGN);
        return echo_keys();
    });
    const VtermScreen& screen = child.screen();
    ASSERT_TRUE(ok(child.wait_until([&] { return screen.contains("HELLO"); }, "HELLO")));
    child.process().hang_up();
    const ExitStatus status = end_of(child);
    ASSERT_TRUE(status.signalled) << describe(status);
    EXPECT_EQ(status.signal, SIGHUP);
}

TEST(TerminalConsole, NotATerminalGivesAReasonAndWritesNothing) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        std::string error;
        auto console = TerminalConsole::open(&error);
        _exit(!console && error == "standard input is not a terminal" ? 0 : 1);
    }
    close(out[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    char byte;
    EXPECT_EQ(read(out[0], &byte, 1), 0);  // nothing written
    close(out[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
