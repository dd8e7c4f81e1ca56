// The console demo in a pseudo-terminal, read back through libvterm: what a person at each kind
// of terminal sees (glyphs, colours in 24-bit, 256 and 16 colours, the cursor), what each
// terminal's key sequences give, and how the terminal is left after the demo.
#include <signal.h>

#include <string>
#include <vector>

#include "testing/piped_run.h"
#include "testing/vga_colours.h"
#include "testing/wait_result_gtest.h"
#include "tests/e2e/console_demo_layout.h"
#include "tests/e2e/demo_session.h"

namespace {

// VGA colour i as the terminal emulator reports colours.
CellRgb vga(int i) { return {VGA_COLOURS[i].r, VGA_COLOURS[i].g, VGA_COLOURS[i].b}; }

// The index of the nearest of the fixed 256-colour entries 16-255 (xterm's 6x6x6 cube and grey
// ramp), by brute force. The index is what a program sends; how the terminal shows an index is
// its own business (libvterm's cube has other levels than xterm's).
CellRgb xterm256(int index) {
    static constexpr uint8_t LEVELS[6] = {0, 95, 135, 175, 215, 255};
    // The grey ramp has 24 steps of 10, from 8 at index 232 to 238 at index 255.
    if (index >= 232) {
        auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
        return {grey, grey, grey};
    }
    int i = index - 16;
    // The cube index is 36 * red + 6 * green + blue, each a level from 0 to 5. Index 19 gives i =
    // 3, so levels 0, 0 and 3: the colour 0, 0, 175, which is the nearest entry to VGA blue (0, 0,
    // 170).
    return {LEVELS[i / 36], LEVELS[i / 6 % 6], LEVELS[i % 6]};
}
// The squared distance orders colours just as the distance does, so no root is needed. For 8-bit
// channels it is at most 3 * 255 * 255 = 195075.
int distance2(CellRgb a, CellRgb b) {
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}
int nearest256(CellRgb c) {
    // Entries 0-15 are left out because terminals let users change them. The strict comparison
    // below keeps the lowest index on a tie. For 85, 85, 85 the cube's 95, 95, 95 is at 300 but
    // grey 240 (88, 88, 88) is at 27, so 240 wins.
    int best = 16;
    for (int i = 17; i < 256; ++i)
        if (distance2(c, xterm256(i)) < distance2(c, xterm256(best))) best = i;
    return best;
}

// ---- What the screen shows ---------------------------------------------------------------

TEST(ConsoleDemo, ShowsControlBytesAsTheirPcGlyphs) {
    DemoSession d;
    // The demo draws all its rows before it announces the first step, so once this step shows they
    // can be checked.
    ASSERT_TRUE(ok(d.wait_step(demo::STEP_UNDERLINE)));
    for (size_t i = 0; i < std::size(demo::BYTES); ++i) {
        EXPECT_EQ(d.cell(demo::BYTES_ROW, demo::BYTES_COLUMN + static_cast<int>(i)).glyph, demo::BYTE_GLYPHS[i])
            << "byte " << std::hex << int(demo::BYTES[i]);
    }
    // None of the stored control bytes reached the terminal as itself.
    for (char c : {'\x01', '\x03', '\x7F'}) EXPECT_EQ(d.session().output().find(c), std::string::npos) << int(c);
    // The row starts with the word WORDS and seven spaces, so the coloured words begin at column
    // 12; with the spaces between them they take 21 columns.
    EXPECT_EQ(d.text(demo::WORDS_ROW, 12, 21), demo::WORDS_TEXT);
}

TEST(ConsoleDemo, TrueColourShowsTheVgaColoursExactly) {
    DemoSession d({.term = "xterm-256color", .colorterm = "truecolor"});
    ASSERT_TRUE(ok(d.wait_step(demo::STEP_UNDERLINE)));
    for (int i = 0; i < 16; ++i) {
        CellView c = d.cell(demo::FOREGROUND_ROW, demo::FOREGROUND_COLUMN + i);
        EXPECT_EQ(to_hex(c.fg), to_hex(vga(i))) << "foreground " << i;
        // The right RGB value alone would not show how the colour was sent; the missing index
        // does.
        EXPECT_EQ(c.fg_index, -1) << "foreground " << i << " sent as 24-bit";
        EXPECT_EQ(to_hex(c.bg), "#000000");
    }
    for (int i = 0; i < 8; ++i) {
        CellView c = d.cell(demo::BACKGROUND_ROW, demo::BACKGROUND_COLUMN + i);
        EXPECT_EQ(to_hex(c.bg), to_hex(vga(i))) << "background " << i;
        // These cells have attributes 0F to 7F: the high digit is the background under test, the
        // low digit stays white.
        EXPECT_EQ(to_hex(c.fg), "#FFFFFF");
    }
    // Column 0 of the title is a space, so column 1 is its first letter, drawn with attribute 1F,
    // white on blue.
    CellView title = d.cell(demo::TITLE_ROW, 1);
    EXPECT_EQ(to_hex(title.bg), "#0000AA");  // VGA blue
    EXPECT_EQ(to_hex(title.fg), "#FFFFFF");
    EXPECT_EQ(to_hex(d.cell(demo::WORDS_ROW, 12).fg), "#55FF55");  // light green
    // "green" fills columns 12 to 16 and a space follows, so "red" starts at column 18.
    EXPECT_EQ(to_hex(d.cell(demo::WORDS_ROW, 18).fg), "#FF5555");  // light red
}

TEST(ConsoleDemo, Palette256ShowsTheNearestFixedColours) {
    DemoSession d({.term = "xterm-256color", .colorterm = ""});
    ASSERT_TRUE(ok(d.wait_step(demo::STEP_UNDERLINE)));
    for (int i = 0; i < 16; ++i) {
        CellView c = d.cell(demo::FOREGROUND_ROW, demo::FOREGROUND_COLUMN + i);
        // The expected index comes from a search over the palette, so this does not repeat a table
        // of the console's.
        EXPECT_EQ(c.fg_index, nearest256(vga(i))) << "foreground " << i;
    }
    for (int i = 0; i < 8; ++i) {
        CellView c = d.cell(demo::BACKGROUND_ROW, demo::BACKGROUND_COLUMN + i);
        EXPECT_EQ(c.bg_index, nearest256(vga(i))) << "background " << i;
    }
}

TEST(ConsoleDemo, SixteenColoursMapVgaOrderToAnsiOrder) {
    DemoSession d({.term = "xterm", .colorterm = ""});
    ASSERT_TRUE(ok(d.wait_step(demo::STEP_UNDERLINE)));
    for (int i = 0; i < 16; ++i) {
        CellView c = d.cell(demo::FOREGROUND_ROW, demo::FOREGROUND_COLUMN + i);
        // VGA counts blue as 1 and red as 4, ANSI the other way round, so VGA blue has to arrive
        // as index 4.
        EXPECT_EQ(c.fg_index, VGA_TO_ANSI[i]) << "foreground " << i;
    }
    for (int i = 0; i < 8; ++i) {
        CellView c = d.cell(demo::BACKGROUND_ROW, demo::BACKGROUND_COLUMN + i);
        EXPECT_EQ(c.bg_index, VGA_TO_ANSI[i]) << "background " << i;
    }
    CellView blinking = d.cell(demo::BACKGROUND_ROW, demo::BLINK_COLUMN);
    EXPECT_TRUE(blinking.blink);
    EXPECT_EQ(blinking.fg_index, VGA_TO_ANSI[14]);
    // With bit 7 meaning blink, the background must stay black and not turn into a bright colour.
    EXPECT_EQ(blinking.bg_index, 0);
}

TEST(ConsoleDemo, AttributeBitSevenBlinks) {
    DemoSession d;
    ASSERT_TRUE(ok(d.wait_step(demo::STEP_UNDERLINE)));
    CellView c = d.cell(demo::BACKGROUND_ROW, demo::BLINK_COLUMN);
    EXPECT_EQ(c.glyph, "B");
    EXPECT_TRUE(c.blink);
    EXPECT_EQ(to_hex(c.fg), "#FFFF55");
    EXPECT_EQ(to_hex(c.bg), "#000000");
    // The neighbouring cell shows that blinking does not spill over from the B.
    EXPECT_FALSE(d.cell(demo::BACKGROUND_ROW, demo::BLINK_COLUMN - 1).blink);
}

TEST(ConsoleDemo, CursorTakesEachShapeAtItsPlace) {
    DemoSession d;
    struct Step {
        const char* name;
        int column;
        bool visible;
        CursorShape shape;
    };
    // The steps are in the order in which the demo goes through them; each key sent below moves it
    // on by one.
    const Step steps[] = {
        {demo::STEP_UNDERLINE, demo::UNDERLINE_COLUMN, true, CursorShape::underline},
        {demo::STEP_BLOCK, demo::BLOCK_COLUMN, true, CursorShape::block},
        {demo::STEP_HIDDEN, demo::HIDDEN_COLUMN, false, CursorShape::block},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(ok(d.wait_step(step.name)));
        // The demo writes the step's name before it sets the shape and moves the cursor, so the
        // name on the screen does not yet mean the cursor is in place. Hence a wait and not a
        // single check.
        ASSERT_TRUE(ok(d.session().wait_until(
            [&] {
                // A hidden cursor has no place worth checking.
                CursorView c = d.cursor();
                return c.visible == step.visible &&
                       (!c.visible || (c.row == demo::CURSOR_ROW && c.column == step.column));
            },
            std::string("the cursor of ") + step.name)));
        // The shape listed for the hidden step is only a placeholder and is not compared.
        if (step.visible) {
            EXPECT_EQ(d.cursor().shape, step.shape) << step.name;
        }
        // Any key ends the step. The one sent after the hidden cursor starts the fade, which this
        // test does not follow.
        d.send("x");
    }
}

TEST(ConsoleDemo, FadeDarkensThenRestoresThePalette) {
    DemoSession d({.term = "xterm-256color", .colorterm = "truecolor"});
    // The fade starts with the key that ends the hidden cursor step and needs no further key, so
    // the test must start looking right after sending it.
    ASSERT_TRUE(ok(d.reach(demo::STEP_HIDDEN)));
    d.send("x");
    // The title's blue background on its way to black, then back at its full value.
    ASSERT_TRUE(ok(d.session().wait_until(
        [&] {
            CellRgb bg = d.cell(demo::TITLE_ROW, 1).bg;
            // Full blue is 170, so this accepts 1 to 84: neither the untouched colour nor the
            // finished black can pass. The state is brief, but the wait checks again after every
            // read of output.
            return bg.b > 0 && bg.b < 0xAA / 2;
        },
        "the title's background half faded")));
    // The demo writes the saved palette back before it announces this step.
    ASSERT_TRUE(ok(d.wait_step(demo::STEP_READY)));
    ASSERT_TRUE(ok(
        d.session().wait_until([&] { return to_hex(d.cell(demo::TITLE_ROW, 1).bg) == "#0000AA"; }, "the blue back")));
    // Checks all sixteen colours, since the title shows only that blue came back.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(to_hex(d.cell(demo::FOREGROUND_ROW, demo::FOREGROUND_COLUMN + i).fg), to_hex(vga(i)));
}

// ---- The end, and the terminal given back ---------------------------------------------------

void expect_terminal_restored(DemoSession& d) {
    // Call this only after waiting for the demo's exit: the wait feeds the output up to the
    // hang-up, including whatever the demo writes while it gives the terminal back.
    const VtermScreen& screen = d.session().screen();
    EXPECT_FALSE(screen.alternate_screen());
    EXPECT_TRUE(screen.cursor().visible);
    EXPECT_EQ(screen.cursor().shape, CursorShape::block);  // the terminal's default again
    PtyProcess& p = d.session().process();
    // The modes are compared with those recorded at the start, so no particular settings are
    // assumed.
    EXPECT_TRUE(same_modes(p.modes(), p.modes_at_start()))
        << "now " << describe_modes(p.modes()) << "\nwas " << describe_modes(p.modes_at_start());
}

TEST(ConsoleDemoEnd, GivesTheTerminalBackAndLeavesTheLastScreen) {
    DemoSession d;
    ASSERT_TRUE(ok(d.reach(demo::STEP_READY)));
    // These two checks show that the demo did change the terminal; otherwise the checks after its
    // end would pass even if nothing had been restored.
    EXPECT_TRUE(d.session().screen().alternate_screen());
    EXPECT_FALSE(same_modes(d.session().process().modes(), d.session().process().modes_at_start()))
        << "raw mode while it runs";
    ExitStatus status;
    ASSERT_TRUE(ok(d.end(&status)));
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
    expect_terminal_restored(d);
    // The demo clears its screen, prints this text and hands its last frame to the console, which
    // should leave it on the normal screen. The remaining 24 rows must be empty.
    EXPECT_EQ(d.session().screen().row_text(0), demo::ENDED_TEXT) << d.session().dump();
    for (int r = 1; r < 25; ++r) EXPECT_EQ(d.session().screen().row_text(r), "") << r;
}

// The parameter is the number of the signal to send.
class ConsoleDemoSignal : public testing::TestWithParam<int> {};

TEST_P(ConsoleDemoSignal, RestoresTheTerminalAndDiesOfIt) {
    DemoSession d;
    ASSERT_TRUE(ok(d.reach(demo::STEP_READY)));
    // At this step the demo is blocked waiting for a key, so the signal has to get it out of that
    // read.
    d.session().process().signal(GetParam());
    ExitStatus status;
    ASSERT_TRUE(ok(d.session().wait_exit(&status)));
    // An ordinary exit is not enough: a parent process must be able to see which signal ended the
    // demo, and the terminal must have been restored before that death.
    EXPECT_TRUE(status.signalled && status.signal == GetParam()) << describe(status);
    expect_terminal_restored(d);
}

// sigabbrev_np gives names such as TERM, which make valid test name suffixes.
INSTANTIATE_TEST_SUITE_P(Signals, ConsoleDemoSignal, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

TEST(ConsoleDemoEnd, WithoutATerminalSaysSoOnStandardError) {
    // Run through pipes, the demo cannot open its console, so it prints the reason and returns 2.
    PipedResult r = run_piped(VESK_CONSOLE_DEMO, {});
    EXPECT_TRUE(r.status.exited && r.status.code != 0) << describe(r.status);
    EXPECT_EQ(r.out, "");
    ASSERT_FALSE(r.err.empty());
    // If the first newline is also the last character, there is exactly one line and it is
    // complete.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "no escape sequences: " << r.err;
}

// ---- Terminal sizes ------------------------------------------------------------------------

// Every cell of the 80x25 screen of `a` looks like that of `b`: glyph and background, and for a
// visible glyph its colour and blinking (a blank shows neither).
testing::AssertionResult same_screen(const DemoSession& a, const DemoSession& b) {
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            CellView x = a.cell(r, c), y = b.cell(r, c);
            // Looking at one glyph is enough, because differing glyphs already fail in the
            // condition's first part.
            bool blank = x.glyph == " ";
            if (x.glyph != y.glyph || !(x.bg == y.bg) || (!blank && (!(x.fg == y.fg) || x.blink != y.blink)))
                return testing::AssertionFailure()
                       << "row " << r << " column " << c << ": \"" << x.glyph << "\" " << to_hex(x.fg) << " on "
                       << to_hex(x.bg) << " against \"" << y.glyph << "\" " << to_hex(y.fg) << " on " << to_hex(y.bg);
        }
    return testing::AssertionSuccess();
}

TEST(ConsoleDemoSize, LargerTerminalShowsTheScreenCentred) {
    DemoSession reference;
    ASSERT_TRUE(ok(reference.wait_step(demo::STEP_UNDERLINE)));
    DemoSession d({.rows = 40, .columns = 120});
    ASSERT_TRUE(ok(d.wait_step(demo::STEP_UNDERLINE)));
    // Half of the spare space goes on each side, rounded down: (40 - 25) / 2 = 7 rows and (120 -
    // 80) / 2 = 20 columns. The screen thus covers rows 7 to 31 and columns 20 to 99.
    EXPECT_EQ(d.top(), 7);
    EXPECT_EQ(d.left(), 20);
    EXPECT_TRUE(same_screen(d, reference));
    const VtermScreen& screen = d.session().screen();
    for (int r = 0; r < 40; ++r) {
        bool inside = r >= 7 && r < 32;
        // Reads from the terminal itself, in its own coordinates, to see the margins that `d.cell`
        // positions leave out.
        std::string outside_left = screen.text(r, 0, 20), outside_right = screen.text(r, 100, 20);
        EXPECT_EQ(outside_left, std::string(20, ' ')) << "row " << r;
        EXPECT_EQ(outside_right, std::string(20, ' ')) << "row " << r;
        if (!inside) {
            EXPECT_EQ(screen.row_text(r), "") << "row " << r;
        }
    }
    CursorView c = d.cursor();
    // The session's cursor is counted from the corner of the centred screen, so the layout's
    // numbers hold without adding 7 and 20.
    EXPECT_EQ(c.row, demo::CURSOR_ROW);
    EXPECT_EQ(c.column, demo::UNDERLINE_COLUMN);
}

TEST(ConsoleDemoSize, ResizingRepaintsTheScreenInItsNewPlace) {
    DemoSession reference;
    ASSERT_TRUE(ok(reference.wait_step(demo::STEP_UNDERLINE)));
    DemoSession d;
    ASSERT_TRUE(ok(d.wait_step(demo::STEP_UNDERLINE)));
    // The new margins are (31 - 25) / 2 = 3 and (100 - 80) / 2 = 10. No key is sent, so the
    // repaint has to come from the resize alone.
    d.session().resize(31, 100);
    ASSERT_TRUE(ok(
        d.session().wait_until([&] { return same_screen(d, reference); }, "the screen repainted at row 3, column 10")));
    EXPECT_EQ(d.cursor().row, demo::CURSOR_ROW);
    EXPECT_EQ(d.cursor().column, demo::UNDERLINE_COLUMN);
}

TEST(ConsoleDemoSize, SmallerTerminalShowsTheSizesThenTheScreenOnceEnlarged) {
    DemoSession reference;
    ASSERT_TRUE(ok(reference.wait_step(demo::STEP_UNDERLINE)));
    // One row too few is the smallest shortage, and the width is exactly enough.
    DemoSession d({.rows = 24, .columns = 80});
    ASSERT_TRUE(ok(d.session().wait_until(
        [&] {
            const VtermScreen& s = d.session().screen();
            // Sizes are written columns first: 80x25 is needed, 80x24 was found.
            return s.contains("80x25") && s.contains("80x24");
        },
        "a notice naming the size needed and the size found")));
    // The notice has to replace the demo's screen, not lie over a cut-off part of it.
    EXPECT_FALSE(d.session().screen().contains("VESK console demo"));
    // The demo still waits at its first step, so its screen must come back complete without a key.
    d.session().resize(25, 80);
    ASSERT_TRUE(ok(
        d.session().wait_until([&] { return same_screen(d, reference); }, "the whole screen once the terminal fits")));
    EXPECT_TRUE(d.cursor().visible);
    EXPECT_EQ(d.cursor().row, demo::CURSOR_ROW);
    EXPECT_EQ(d.cursor().column, demo::UNDERLINE_COLUMN);
}

}  // namespace
