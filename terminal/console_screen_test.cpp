// Where the frame sits in windows of every kind of size, and what a console's screen renders
// and keeps between the PC's calls: the screen modes entered once, whole frames after a change
// of window, only the changed cells otherwise, the notice in a window too small, and the output
// until it has gone.
#include "terminal/console_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/size_notice.h"
#include "terminal/terminal_modes.h"
#include "testing/cells.h"
#include "testing/vga_colours.h"

namespace {

Frame frame_saying(std::string_view text) {
    Frame f;
    // Each cell is two bytes, the character and then its attribute: a blank in 0x07 everywhere,
    // before the text goes over it at the top left in 0x1F.
    for (int i = 0; i < FRAME_BYTES; i += 2) f.cells[i] = 0x20, f.cells[i + 1] = 0x07;
    for (int i = 0; i < 16; ++i) f.colours[i] = VGA_COLOURS[i];
    put_text(f, 0, 0, text, 0x1F);
    return f;
}

// The writer's view of a window, as a console's screen keeps it.
WriterSettings placed(int rows, int columns) {
    // Only the placement is filled in; mode and linux_console keep their defaults. The tests that
    // compare output against these settings all use a TrueColour screen that is not a Linux
    // console.
    WriterSettings settings;
    console_place_frame(rows, columns, &settings);
    return settings;
}

// Renders once and takes the output as sent.
std::string render_and_send(ConsoleScreen& screen) {
    screen.render();
    // A copy, because unsent() is a view into the screen's own string, which drop_output() clears
    // below.
    std::string out(screen.unsent());
    screen.sent(out.size());
    screen.drop_output();
    return out;
}

TEST(ConsoleScreen, PlacesTheFrameCentredOrReportsAWindowTooSmall) {
    struct Case {
        int rows, columns;
        bool fits;
        int top, left;
        bool right_edge, whole_screen;
    };
    // At 26x81 the one spare row and column halve to 0, so the frame stays at the top left and
    // touches neither far edge. At 24x80 the window is too small, yet right_edge is true: it
    // compares columns alone, 0 + 80 == 80. At 25x79 it is false.
    const Case cases[] = {
        {25, 80, true, 0, 0, true, true},   {31, 100, true, 3, 10, false, false}, {26, 81, true, 0, 0, false, false},
        {25, 81, true, 0, 0, false, false}, {24, 80, false, 0, 0, true, false},   {25, 79, false, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        WriterSettings settings;
        const ConsoleWindow window = console_place_frame(c.rows, c.columns, &settings);
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        EXPECT_EQ(window.fits, c.fits);
        EXPECT_EQ(window.rows, c.rows);
        EXPECT_EQ(window.columns, c.columns);
        EXPECT_EQ(settings.top, c.top);
        EXPECT_EQ(settings.left, c.left);
        EXPECT_EQ(window.top, c.top);  // where the pointer's cells count from
        EXPECT_EQ(window.left, c.left);
        EXPECT_EQ(settings.right_edge, c.right_edge);
        EXPECT_EQ(settings.whole_screen, c.whole_screen);
    }
}

TEST(ConsoleScreen, TheFirstRenderEntersTheScreenModesAndDrawsTheWholeFrame) {
    ConsoleScreen screen(ColourMode::TrueColour, false);
    screen.place(25, 80);
    // Placing a window asks for a repaint but makes nothing due; that takes a frame.
    EXPECT_FALSE(screen.due());
    EXPECT_EQ(screen.latest(), Frame{});
    const Frame hello = frame_saying("HELLO");
    screen.take(hello);
    EXPECT_TRUE(screen.due());
    EXPECT_EQ(screen.latest(), hello);

    TerminalPicture picture;
    // The expected text starts with the enter sequence and the repaint is appended to it, the same
    // order in which render() writes them.
    std::string want = enter_sequence(false);
    ansi_repaint(picture, hello, placed(25, 80), want);
    EXPECT_EQ(render_and_send(screen), want);
    EXPECT_TRUE(screen.entered());
    EXPECT_FALSE(screen.due());
}

TEST(ConsoleScreen, LaterRendersSendOnlyTheCellsThatChanged) {
    ConsoleScreen screen(ColourMode::TrueColour, false);
    screen.place(25, 80);
    // This picture goes through the same repaint as the screen's own, so that ansi_update below
    // starts from the same state and must give the same bytes. The repaint's output itself is of
    // no interest.
    TerminalPicture picture;
    std::string ignored;
    ansi_repaint(picture, frame_saying("HELLO"), placed(25, 80), ignored);
    screen.take(frame_saying("HELLO"));
    render_and_send(screen);

    screen.take(frame_saying("HELLO"));
    // Taking an equal frame still makes it due, but the update finds no changed cell and adds
    // nothing.
    EXPECT_EQ(render_and_send(screen), "");
    screen.take(frame_saying("JELLO"));
    std::string want;
    ansi_update(picture, frame_saying("JELLO"), placed(25, 80), want);
    // Without this the comparison below would also pass if both sides were empty.
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(render_and_send(screen), want);
}

TEST(ConsoleScreen, AChangedWindowMakesTheFrameDueOnlyOnceOneIsOnView) {
    ConsoleScreen screen(ColourMode::TrueColour, false);
    screen.place(25, 80);
    screen.window_changed(31, 100);
    // Nothing has been rendered, so entered_ is false and the frame is not due. The new size is
    // kept all the same: the first render below is placed for 31x100, not 25x80.
    EXPECT_FALSE(screen.due());

    screen.take(frame_saying("HELLO"));
    TerminalPicture picture;
    std::string want = enter_sequence(false);
    ansi_repaint(picture, frame_saying("HELLO"), placed(31, 100), want);
    EXPECT_EQ(render_and_send(screen), want);

    screen.window_changed(40, 120);
    EXPECT_TRUE(screen.due());
    // The screen modes were entered by the first render, so the second output is the repaint
    // alone, now at top 7 and left 20.
    want.clear();
    ansi_repaint(picture, frame_saying("HELLO"), placed(40, 120), want);
    EXPECT_EQ(render_and_send(screen), want);
}

TEST(ConsoleScreen, AWindowTooSmallShowsTheNoticeOnceThenTheWholeFrameWhenItGrows) {
    ConsoleScreen screen(ColourMode::TrueColour, false);
    screen.place(24, 80);
    EXPECT_FALSE(screen.window().fits);
    screen.take(frame_saying("HELLO"));
    EXPECT_EQ(render_and_send(screen), enter_sequence(false) + size_notice(24, 80));
    screen.take(frame_saying("JELLO"));
    // The first render cleared the repaint mark, so the notice is not sent again. The new frame is
    // still stored as the latest, which is why JELLO and not HELLO appears once the window grows.
    EXPECT_EQ(render_and_send(screen), "");

    screen.window_changed(25, 80);
    EXPECT_TRUE(screen.window().fits);
    // A fresh picture matches the screen's here, since rendering in a window too small forgets
    // what was shown.
    TerminalPicture picture;
    std::string want;
    ansi_repaint(picture, frame_saying("JELLO"), placed(25, 80), want);
    EXPECT_EQ(render_and_send(screen), want);
}

TEST(ConsoleScreen, OutputIsKeptUntilItHasAllGoneOrIsDropped) {
    ConsoleScreen screen(ColourMode::Ansi16, false);
    screen.place(25, 80);
    screen.take(frame_saying("HELLO"));
    screen.render();
    // Copied so that it stays whole while sent() moves the start of the view.
    const std::string out(screen.unsent());
    // Makes sure that 3 bytes are only part of the output.
    ASSERT_GT(out.size(), 10u);
    screen.sent(3);
    EXPECT_EQ(screen.unsent(), out.substr(3));
    // Counts add up: 3 and then size - 3 reach the end, leaving an empty view although the string
    // itself is not cleared.
    screen.sent(out.size() - 3);
    EXPECT_EQ(screen.unsent(), "");

    // This render appends behind the bytes already sent, so the view holds only the new output.
    screen.take(frame_saying("JELLO"));
    screen.render();
    EXPECT_FALSE(screen.unsent().empty());
    screen.drop_output();
    EXPECT_EQ(screen.unsent(), "");
}

TEST(ConsoleScreen, TheScreenModesFollowTheTerminal) {
    struct Case {
        bool kitty, linux_console;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.kitty ? "kitty" : "no kitty") + (c.linux_console ? ", Linux console" : ""));
        ConsoleScreen screen(ColourMode::Ansi16, c.linux_console);
        screen.use_kitty_keyboard(c.kitty);
        // The left side is the screen's method, the right side the free function from
        // terminal_modes.h, given the flags directly.
        EXPECT_EQ(screen.enter_sequence(), enter_sequence(c.kitty));
        EXPECT_EQ(screen.leave_sequence(), leave_sequence(c.kitty, c.linux_console));
        screen.place(25, 80);
        screen.take(frame_saying("HELLO"));
        screen.render();
        // Only the start is compared, because the whole frame follows the enter sequence in the
        // same output.
        EXPECT_EQ(screen.unsent().substr(0, screen.enter_sequence().size()), enter_sequence(c.kitty));
    }
}

}  // namespace
