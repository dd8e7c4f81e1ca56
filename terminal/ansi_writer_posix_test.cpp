// The writer's bytes fed through a real terminal emulator (libvterm) must leave exactly the
// frame on its screen: glyphs, colours, blink, cursor place, shape and visibility.
#include "terminal/ansi_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pc/cp437.h"
#include "testing/vga_colours.h"
#include "testing/vterm_screen.h"

namespace {

// The colour as the writer meant it: an index in the 16/256 modes, 0xRRGGBB in 24-bit.
uint32_t emulator_colour(const CellRgb& rgb, int index, ColourMode mode) {
    // The emulator reports an indexed colour with index 0 or above, and a 24-bit one with a
    // negative index. A colour sent in the wrong form becomes COLOUR_UNKNOWN, so it fails even
    // when it would look the same.
    if (mode == ColourMode::TrueColour) {
        if (index >= 0) return COLOUR_UNKNOWN;  // set by index, not as RGB
        // Packed in the layout terminal_colour() uses: AA, 55, 00 gives 0xAA5500.
        return uint32_t{rgb.r} << 16 | uint32_t{rgb.g} << 8 | rgb.b;
    }
    if (index < 0) return COLOUR_UNKNOWN;
    return static_cast<uint32_t>(index);
}

// Checks the emulator's screen against the frame, cell by cell, and the cursor.
void expect_shows(const VtermScreen& term, const Frame& frame, const WriterSettings& s) {
    // The expected pens come from the same palette code as the writer's, so this checks what was
    // sent and where, not how a colour was chosen.
    const FramePalette palette = frame_palette(frame, s.mode);
    int mismatches = 0;
    for (int row = 0; row < FRAME_ROWS; ++row) {
        for (int column = 0; column < FRAME_COLUMNS; ++column) {
            const CellView cell = term.cell(s.top + row, s.left + column);
            const uint8_t ch = frame.char_at(column, row);
            const Pen pen = pen_for_attribute(palette, frame.attr_at(column, row));
            // A blank must show as a space whichever byte it came from. Its foreground and blink
            // can't be seen and the writer may leave them as they are, so only the background is
            // compared.
            const bool blank = cp437_is_blank(ch);
            bool ok = cell.glyph == (blank ? " " : utf8(cp437_to_unicode(ch))) &&
                      emulator_colour(cell.bg, cell.bg_index, s.mode) == pen.bg;
            if (!blank) ok = ok && emulator_colour(cell.fg, cell.fg_index, s.mode) == pen.fg && cell.blink == pen.blink;
            // Only the first five bad cells are reported: one misplaced cursor move can spoil the
            // rest of the 2000.
            if (!ok && ++mismatches <= 5)
                ADD_FAILURE() << "cell row " << row << " column " << column << ": byte " << int(ch) << " attribute "
                              << int(frame.attr_at(column, row)) << " shows \"" << cell.glyph << "\"";
        }
    }
    // A hidden cursor has no place or shape to check, so those are compared only when the style is
    // not 0.
    const int style = cursor_style_for(frame);
    const CursorView cursor = term.cursor();
    EXPECT_EQ(cursor.visible, style != 0);
    if (style != 0) {
        EXPECT_EQ(cursor.row, s.top + frame.cursor_row);
        EXPECT_EQ(cursor.column, s.left + frame.cursor_column);
        EXPECT_EQ(cursor.shape, style == 1 ? CursorShape::block : CursorShape::underline);
        EXPECT_TRUE(cursor.blinking);
    }
}

// Cells are byte pairs, glyph then attribute, which is why loops over a frame's bytes go in steps
// of two.
Frame blank_frame() {
    Frame f;
    for (int i = 0; i < FRAME_BYTES; i += 2) {
        f.cells[i] = 0x20;
        f.cells[i + 1] = 0x07;
    }
    for (int i = 0; i < 16; ++i) f.colours[i] = VGA_COLOURS[i];
    return f;
}

// Random screens shaped like the editor's: mostly blanks, runs of text in a few colours.
class FrameMaker {
public:
    // A fixed seed makes a failing run repeatable. Each pick() advances the same generator, so
    // adding or reordering calls changes all the frames after it.
    explicit FrameMaker(unsigned seed) : rng_(seed) {}

    // Gives 0 to n - 1, both included; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // Later runs overwrite earlier ones. A run carries on past the end of its row into the next,
    // and is cut at the last cell of the screen.
    void scribble(Frame& f, int runs) {
        for (int r = 0; r < runs; ++r) {
            const int start = pick(FRAME_COLUMNS * FRAME_ROWS), length = 1 + pick(30);
            // One attribute holds for a whole run. A third of the runs take any of the 256 values,
            // the rest one of six, so that neighbouring runs often share a pen.
            const uint8_t attr = pick(3) == 0 ? static_cast<uint8_t>(pick(256)) : ATTRS[pick(6)];
            for (int i = start; i < start + length && i < FRAME_COLUMNS * FRAME_ROWS; ++i) {
                const int kind = pick(10);
                // Of ten cells about three are spaces, one is any byte (control codes and the
                // other blanks, 00h and FFh, included) and six come from the short list, which has
                // a space of its own.
                f.cells[2 * i] = kind < 3 ? 0x20 : kind == 3 ? static_cast<uint8_t>(pick(256)) : "ab1 =:#"[pick(7)];
                f.cells[2 * i + 1] = attr;
            }
        }
    }
    // The place is always on the screen, so a cursor hidden here is hidden by its shape: {3, 0}
    // ends before it starts. {1, 8} shows as the block and {7, 8} as the underline.
    void move_cursor(Frame& f) {
        f.cursor_row = static_cast<uint8_t>(pick(FRAME_ROWS));
        f.cursor_column = static_cast<uint8_t>(pick(FRAME_COLUMNS));
        static constexpr uint8_t SHAPES[][2] = {{6, 7}, {7, 8}, {1, 8}, {3, 0}, {0x20, 7}};
        const auto& shape = SHAPES[pick(5)];
        f.cursor_start = shape[0];
        f.cursor_end = shape[1];
    }
    // Each step is scaled from VGA_COLOURS, not from the frame's present colours, so repeated
    // calls don't compound. At step 21 a component of 170 becomes 170 * 42 / 63 = 113; multiplying
    // first keeps the precision.
    void fade(Frame& f, int step) {  // step 0..63 of a fade to black
        for (int i = 0; i < 16; ++i)
            f.colours[i] = {static_cast<uint8_t>(VGA_COLOURS[i].r * (63 - step) / 63),
                            static_cast<uint8_t>(VGA_COLOURS[i].g * (63 - step) / 63),
                            static_cast<uint8_t>(VGA_COLOURS[i].b * (63 - step) / 63)};
    }

private:
    static constexpr uint8_t ATTRS[] = {0x07, 0x1F, 0x0E, 0x4F, 0x70, 0x9A};
    std::mt19937 rng_;
};

// The size of the emulated terminal and the colour mode. The name becomes part of the test's name,
// so it must be unique and hold only letters, digits and underscores.
struct Layout {
    const char* name;
    int rows, columns;
    ColourMode mode;
};

class WriterRoundTrip : public testing::TestWithParam<Layout> {
protected:
    // Centres the area and derives the edge flags from the same numbers. 40 by 120 gives top 7 and
    // left 20, and the area ends at column 100, short of the right edge; 25 by 80 gives 0 and 0
    // with both flags set. The values follow the field order of WriterSettings.
    WriterSettings settings() const {
        const Layout& l = GetParam();
        return {l.mode, (l.rows - FRAME_ROWS) / 2, (l.columns - FRAME_COLUMNS) / 2,
                (l.columns - FRAME_COLUMNS) / 2 + FRAME_COLUMNS == l.columns,
                l.rows == FRAME_ROWS && l.columns == FRAME_COLUMNS};
    }
};

// The same picture and emulator live through all the steps, so an error in what the writer
// believes is shown surfaces in a later diff.
TEST_P(WriterRoundTrip, RandomFramesAndSuccessiveDiffsShowExactlyTheFrame) {
    const Layout& l = GetParam();
    VtermScreen term(l.rows, l.columns, nullptr);
    const WriterSettings s = settings();
    TerminalPicture shown;
    FrameMaker maker(1234);
    Frame frame = blank_frame();
    std::string out;
    ansi_repaint(shown, frame, s, out);
    term.feed(out);
    expect_shows(term, frame, s);
    // Stops at the first wrong frame, since the diffs after it would build on a screen already
    // wrong.
    for (int step = 0; step < 60 && !HasFailure(); ++step) {
        if (step % 13 == 5) {  // a cleared screen, in a background of its own
            const uint8_t attr = step % 2 ? 0x07 : 0x17;
            for (int i = 0; i < FRAME_BYTES; i += 2) frame.cells[i] = 0x20, frame.cells[i + 1] = attr;
        } else {
            // Every tenth step rewrites much of the screen; the others touch one to four runs,
            // which exercises short diffs and cursor moves.
            maker.scribble(frame, step % 10 == 0 ? 60 : 1 + maker.pick(4));
        }
        if (maker.pick(3) == 0) maker.move_cursor(frame);
        // Blink and the fade change how cells look while their bytes stay the same, so a diff of
        // bytes alone would miss them. The fade runs from step 0 to 57 of 63.
        if (step % 7 == 3) frame.blink = !frame.blink;
        if (step >= 40) maker.fade(frame, (step - 40) * 3);
        // The writer appends, so without this the emulator would be fed the earlier updates again.
        out.clear();
        ansi_update(shown, frame, s, out);
        term.feed(out);
        expect_shows(term, frame, s);
        SCOPED_TRACE(step);
    }
}

TEST_P(WriterRoundTrip, RepaintRestoresAScreenSomeoneElseChanged) {
    VtermScreen term(GetParam().rows, GetParam().columns, nullptr);
    const WriterSettings s = settings();
    TerminalPicture shown;
    FrameMaker maker(99);
    Frame frame = blank_frame();
    maker.scribble(frame, 80);
    std::string out;
    ansi_update(shown, frame, s, out);
    // The picture still says the frame is shown, but the cells, the pen and the cursor have all
    // changed behind its back. An update would find nothing to send; a repaint must not rely on
    // the picture.
    term.feed(out + "\x1b[0m\x1b[2J\x1b[3;3Hnoise");
    out.clear();
    ansi_repaint(shown, frame, s, out);
    term.feed(out);
    expect_shows(term, frame, s);
}

// The exact sizes reach the last column and the whole-screen erase; the centred ones need offsets
// on both axes. 101 columns leave an odd margin, 10 on the left and 11 on the right.
const Layout LAYOUTS[] = {
    {"exact_truecolour", 25, 80, ColourMode::TrueColour},
    {"exact_256", 25, 80, ColourMode::Palette256},
    {"exact_16", 25, 80, ColourMode::Ansi16},
    {"centred_truecolour", 40, 120, ColourMode::TrueColour},
    {"centred_16", 31, 101, ColourMode::Ansi16},
};
INSTANTIATE_TEST_SUITE_P(Layouts, WriterRoundTrip, testing::ValuesIn(LAYOUTS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnsiWriter, NothingToSendWhenTheFrameIsAlreadyShown) {
    TerminalPicture shown;
    const Frame frame = blank_frame();
    std::string out;
    ansi_update(shown, frame, {}, out);
    // A fresh picture knows nothing, so the first update must send something; otherwise the empty
    // second one would prove nothing.
    ASSERT_FALSE(out.empty());
    out.clear();
    ansi_update(shown, frame, {}, out);
    EXPECT_EQ(out, "");
}

TEST(AnsiWriter, UpdatesAreWrappedInSynchronizedOutput) {
    TerminalPicture shown;
    Frame frame = blank_frame();
    std::string out;
    ansi_update(shown, frame, {}, out);
    // One changed cell on a picture already up to date: even the smallest update has to be
    // wrapped.
    frame.cells[0] = 'X';
    out.clear();
    ansi_update(shown, frame, {}, out);
    EXPECT_EQ(out.rfind("\x1b[?2026h", 0), 0u);
    // The closing sequence is 8 bytes long, and nothing may follow it.
    EXPECT_EQ(out.substr(out.size() - 8), "\x1b[?2026l");
}

TEST(AnsiWriter, AClearedScreenIsOneEraseWhereTheAreaIsTheWholeTerminal) {
    VtermScreen term(FRAME_ROWS, FRAME_COLUMNS, nullptr);
    const WriterSettings s{ColourMode::TrueColour, 0, 0, true, true};
    TerminalPicture shown;
    FrameMaker maker(7);
    Frame frame = blank_frame();
    maker.scribble(frame, 50);
    std::string out;
    ansi_repaint(shown, frame, s, out);
    term.feed(out);
    // 00h counts as a blank, and attribute 10h gives it a blue background, so the erase has to be
    // sent with that background set.
    for (int i = 0; i < FRAME_BYTES; i += 2) frame.cells[i] = 0x00, frame.cells[i + 1] = 0x10;
    out.clear();
    ansi_update(shown, frame, s, out);
    // Far too few bytes to write 2000 cells one by one; the emulator then confirms that the erase
    // gave the right colour.
    EXPECT_LT(out.size(), 60u);
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
    term.feed(out);
    expect_shows(term, frame, s);
}

TEST(AnsiWriter, AreaOutsideTheFrameIsLeftAlone) {
    VtermScreen term(30, 90, nullptr);
    const WriterSettings s{ColourMode::Ansi16, 2, 5, false};
    TerminalPicture shown;
    Frame frame = blank_frame();
    // A blue background in every cell tells the area from the terminal's default background around
    // it.
    for (int i = 1; i < FRAME_BYTES; i += 2) frame.cells[i] = 0x1F;
    std::string out;
    ansi_repaint(shown, frame, s, out);
    term.feed(out);
    for (int row = 0; row < 30; ++row)
        for (int column = 0; column < 90; ++column) {
            // From top 2 and left 5, 25 rows and 80 columns cover rows 2 to 26 and columns 5 to
            // 84.
            const bool inside = row >= 2 && row < 27 && column >= 5 && column < 85;
            EXPECT_EQ(term.cell(row, column).bg_default, !inside) << row << "," << column;
        }
}

TEST(AnsiWriter, TheLinuxConsoleGetsCursorShapesInItsOwnForm) {
    TerminalPicture shown;
    Frame frame = blank_frame();
    frame.cursor_start = 1, frame.cursor_end = 8;
    WriterSettings s;
    s.linux_console = true;
    std::string out;
    ansi_update(shown, frame, s, out);
    EXPECT_NE(out.find("\x1b[?6c"), std::string::npos);
    // A DECSCUSR sequence ends in a space and q, so finding neither together shows that form was
    // not used.
    EXPECT_EQ(out.find(" q"), std::string::npos);
    frame.cursor_start = 7;
    out.clear();
    ansi_update(shown, frame, s, out);
    EXPECT_NE(out.find("\x1b[?2c"), std::string::npos);
}

TEST(AnsiWriter, CursorOffTheScreenIsHidden) {
    Frame frame = blank_frame();
    // Rows run from 0 to 24, so 25 is the first one off the screen.
    frame.cursor_row = 25;
    EXPECT_EQ(cursor_style_for(frame), 0);
    frame.cursor_row = 3;
    // Back on the screen, but the shape ends before it starts, which hides the cursor by itself.
    frame.cursor_start = 3, frame.cursor_end = 0;
    EXPECT_EQ(cursor_style_for(frame), 0);
    frame.cursor_start = 1, frame.cursor_end = 8;
    EXPECT_EQ(cursor_style_for(frame), 1);
    frame.cursor_start = 7, frame.cursor_end = 8;
    EXPECT_EQ(cursor_style_for(frame), 3);
}

}  // namespace
