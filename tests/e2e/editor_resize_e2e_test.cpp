// vesk-edit's terminal resized while the editor is busy: at the start, during a box's
// opening animation (once, and through a stream of sizes), during a field edit and on the main
// screen. Each run ends with the picture compared cell by cell with a second run that reached
// the same state without any resize.
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/journal_e2e.h"
#include "tests/e2e/main_screen.h"

namespace {

std::vector<std::string> arguments(bool effects) {
    return effects ? std::vector<std::string>{} : std::vector<std::string>{"-N"};
}

// Every cell of the 80x25 screen of `a` looks like that of `b`: glyph and background, and for a
// visible glyph its colour and attributes (a blank shows neither); and the cursor alike, its
// place and shape only where it is shown.
testing::AssertionResult same_picture(const PcScreenView& a, const PcScreenView& b) {
    for (int r = 0; r < PC_ROWS; ++r)
        for (int c = 0; c < PC_COLUMNS; ++c) {
            CellView x = a.cell(r, c), y = b.cell(r, c);
            bool blank = x.glyph == " ";
            if (x.glyph != y.glyph || !(x.bg == y.bg) ||
                (!blank && (!(x.fg == y.fg) || x.blink != y.blink || x.bold != y.bold || x.reverse != y.reverse)))
                return testing::AssertionFailure()
                       << "row " << r << " column " << c << ": \"" << x.glyph << "\" " << to_hex(x.fg) << " on "
                       << to_hex(x.bg) << " against \"" << y.glyph << "\" " << to_hex(y.fg) << " on " << to_hex(y.bg);
        }
    CursorView x = a.cursor(), y = b.cursor();
    if (x.visible != y.visible)
        return testing::AssertionFailure() << "cursor shown: " << x.visible << " against " << y.visible;
    if (x.visible && (x.row != y.row || x.column != y.column || x.shape != y.shape || x.blinking != y.blinking))
        return testing::AssertionFailure()
               << "cursor at row " << x.row << " column " << x.column << " shape " << int(x.shape) << " against row "
               << y.row << " column " << y.column << " shape " << int(y.shape);
    return testing::AssertionSuccess();
}

// Every terminal cell outside the 80x25 area is a blank in the terminal's own background.
testing::AssertionResult blank_outside(const VtermScreen& screen, const PcScreenView& view) {
    for (int r = 0; r < screen.rows(); ++r)
        for (int c = 0; c < screen.columns(); ++c) {
            bool inside =
                r >= view.top() && r < view.top() + PC_ROWS && c >= view.left() && c < view.left() + PC_COLUMNS;
            CellView cell = screen.cell(r, c);
            if (!inside && (cell.glyph != " " || !cell.bg_default))
                return testing::AssertionFailure() << "terminal row " << r << " column " << c << ": \"" << cell.glyph
                                                   << "\" on " << to_hex(cell.bg);
        }
    return testing::AssertionSuccess();
}

// Waits until `run` shows what `reference` shows, then lets the program run on a little to be
// sure the picture stays (no late repaint spoils it); fails with the first difference.
testing::AssertionResult comes_to_picture_of(EditorRun& run, const EditorRun& reference, std::string_view what) {
    auto same = [&] { return bool(same_picture(run.view(), reference.view())); };
    WaitResult r = run.session().wait_until(same, what);
    if (r) {
        run.session().pump_for(200);
        r = run.session().wait_until(same, std::string(what) + ", still after a while");
    }
    if (r) return testing::AssertionSuccess();
    return testing::AssertionFailure() << same_picture(run.view(), reference.view()).message() << "\n" << r.failure;
}

// The notice of a terminal too small: the size needed, the size found, the cursor hidden and
// nothing of the editor's screen.
bool shows_size_notice(const VtermScreen& screen, std::string_view found) {
    bool needed_line = false, found_line = false;
    for (int r = 0; r < screen.rows(); ++r) {
        std::string text = screen.row_text(r);
        needed_line = needed_line || text.starts_with("Needed: 80x25");
        if (text.starts_with("Found:")) {
            std::string size = text.substr(text.find_first_not_of(' ', 6));
            found_line = found_line || size == found;
        }
    }
    return needed_line && found_line && !screen.cursor().visible && !screen.contains("VESK Monster Editor") &&
           !screen.contains("[ESC]");
}

WaitResult wait_size_notice(EditorRun& run, const std::string& found) {
    return run.session().wait_until([&] { return shows_size_notice(run.session().screen(), found); },
                                    "the notice naming 80x25 needed and " + found + " found");
}

std::string size_text(int rows, int columns) { return std::to_string(columns) + "x" + std::to_string(rows); }

// The start: the alternate screen entered, the main screen perhaps not yet drawn (the start-up
// fade over the blank power-on screen is skipped, so it comes at once).
WaitResult wait_fade_begun(EditorRun& run) {
    return run.session().wait_until([&] { return run.session().screen().alternate_screen_entered(); },
                                    "the alternate screen, where the start begins");
}

// A reference run that reached the main screen of the first monster without any resize.
class ReferenceMainScreen {
public:
    explicit ReferenceMainScreen(bool effects) : run_(arguments(effects)) {}
    testing::AssertionResult ready() { return ok(run_.wait_main_screen(1, 1)); }
    const EditorRun& run() const { return run_; }

private:
    EditorRun run_;
};

// ---- The start ---------------------------------------------------------------------------------

TEST(EditorResize, GrownDuringTheFadeShowsTheMainScreenCentred) {
    ReferenceMainScreen reference(true);
    ASSERT_TRUE(reference.ready());

    EditorRun run(arguments(true));
    ASSERT_TRUE(ok(wait_fade_begun(run)));
    run.session().resize(40, 120);
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    EXPECT_EQ(run.view().top(), 7);
    EXPECT_EQ(run.view().left(), 20);
    EXPECT_TRUE(comes_to_picture_of(run, reference.run(), "the main screen at row 7, column 20"));
    EXPECT_TRUE(blank_outside(run.session().screen(), run.view())) << run.session().dump();
}

TEST(EditorResize, ShrunkDuringTheFadeShowsTheNoticeThenTheMainScreen) {
    ReferenceMainScreen reference(true);
    ASSERT_TRUE(reference.ready());

    EditorRun run(arguments(true));
    ASSERT_TRUE(ok(wait_fade_begun(run)));
    run.session().resize(24, 80);
    ASSERT_TRUE(ok(wait_size_notice(run, "80x24")));
    // Long enough for the main screen to be drawn unseen: it must not reach the terminal while
    // the terminal cannot hold it.
    run.session().pump_for(1200);
    EXPECT_TRUE(shows_size_notice(run.session().screen(), "80x24")) << run.session().dump();

    run.session().resize(25, 80);
    EXPECT_TRUE(comes_to_picture_of(run, reference.run(), "the main screen once the terminal fits"));
}

// ---- A box's opening animation ------------------------------------------------------------------

// A field box open over the first monster, its field waiting with the cursor after the text
// (the cursor goes there only once the field has printed its text over the fill).
WaitResult wait_field_ready(EditorRun& run, int field_column, const std::string& text) {
    return run.session().wait_until(
        [&] {
            CursorView c = run.view().cursor();
            return run.view().text(24) == FIELD_HELP && c.visible && c.row == 9 &&
                   c.column == field_column + static_cast<int>(text.size());
        },
        "the field with the cursor after \"" + text + "\"");
}

WaitResult wait_name_field(EditorRun& run) { return wait_field_ready(run, 14, sample_name(0)); }

TEST(EditorResize, ResizedDuringTheBoxAnimationShowsTheWholeBoxAndField) {
    EditorRun reference(arguments(true));
    ASSERT_TRUE(ok(reference.wait_main_screen(1, 1)));
    reference.send("1");
    ASSERT_TRUE(ok(wait_name_field(reference)));

    EditorRun run(arguments(true));
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    const std::string centre_row = run.view().row_text(9);
    run.send("1");
    // The first frame of the animation (3 by 3 round the box's centre) changes the middle row;
    // the key-help line changes only once the box is whole.
    ASSERT_TRUE(
        ok(run.session().wait_until([&] { return run.view().row_text(9) != centre_row; }, "the box's first frame")));
    testing::Test::RecordProperty("resized_mid_animation", run.view().text(24) == MAIN_HELP);
    run.session().resize(30, 100);
    ASSERT_TRUE(ok(wait_name_field(run)));
    EXPECT_TRUE(comes_to_picture_of(run, reference, "the whole box and field at row 2, column 10"));
    EXPECT_TRUE(blank_outside(run.session().screen(), run.view())) << run.session().dump();
}

// A window dragged by its corner: a stream of sizes, some too small, while the death saying's
// box (the widest) grows; the editor ends on the last size with the whole box.
TEST(EditorResize, DraggedThroughManySizesDuringTheBoxAnimationEndsOnTheLast) {
    const std::string saying = "Blorp... I am undone.";
    EditorRun reference(arguments(true));
    ASSERT_TRUE(ok(reference.wait_main_screen(1, 1)));
    reference.send("7");
    ASSERT_TRUE(ok(wait_field_ready(reference, 4, saying)));

    EditorRun run(arguments(true));
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    run.send("7");
    for (int step = 0; step < 30; ++step) {
        run.session().resize(20 + step, 70 + 2 * step);
        run.session().pump_for(5);
    }
    ASSERT_TRUE(ok(wait_field_ready(run, 4, saying)));
    EXPECT_TRUE(comes_to_picture_of(run, reference, "the whole box and field at row 12, column 24"));
    EXPECT_TRUE(blank_outside(run.session().screen(), run.view())) << run.session().dump();
}

// ---- A field edit -------------------------------------------------------------------------------

// Typed into the name field before the terminal shrinks: erase the name, then three letters.
constexpr std::string_view TYPED_BEFORE = "\x19Zor";
// Typed while the terminal is too small: letters, Left twice, Backspace, a letter, Ins and a
// letter, every one of which would change the field.
constexpr std::string_view TYPED_WHILE_SMALL = "blax\x1b[D\x1b[D\x7fX\x1b[2~Y";
constexpr int FIELD_COLUMN = 14, FIELD_ROW = 9, FIELD_WIDTH = 51;

std::string field_text(const EditorRun& run) { return run.view().text(FIELD_ROW, FIELD_COLUMN, FIELD_WIDTH); }

WaitResult wait_field_shows(EditorRun& run, std::string_view text, int cursor_index) {
    std::string expected = std::string(text) + std::string(FIELD_WIDTH - text.size(), '.');
    return run.session().wait_until(
        [&] {
            CursorView c = run.view().cursor();
            return field_text(run) == expected && c.visible && c.row == FIELD_ROW &&
                   c.column == FIELD_COLUMN + cursor_index;
        },
        "the name field showing \"" + std::string(text) + "\"");
}

testing::AssertionResult open_name_field_and_type(EditorRun& run) {
    if (auto r = run.wait_main_screen(1, 1); !r) return ok(r);
    run.send("1");
    if (auto r = wait_name_field(run); !r) return ok(r);
    run.send(TYPED_BEFORE);
    return ok(wait_field_shows(run, "Zor", 3));
}

// Keys typed at the notice are dropped: once the window fits, the field is as it was left, and
// it goes on from there with the keys typed then.
TEST(EditorResize, KeysTypedWhileTooSmallAreDropped) {
    EditorRun reference(arguments(false));
    ASSERT_TRUE(open_name_field_and_type(reference));

    EditorRun run(arguments(false));
    ASSERT_TRUE(open_name_field_and_type(run));
    run.session().resize(20, 70);
    ASSERT_TRUE(ok(wait_size_notice(run, "70x20")));
    EXPECT_TRUE(run.session().screen().contains("press Esc to leave")) << run.session().dump();
    run.send(TYPED_WHILE_SMALL);
    run.session().pump_for(300);
    EXPECT_TRUE(shows_size_notice(run.session().screen(), "70x20")) << run.session().dump();

    run.session().resize(25, 80);
    ASSERT_TRUE(comes_to_picture_of(run, reference, "the field as it was, once the terminal fits"));
    EXPECT_EQ(field_text(run), "Zor" + std::string(FIELD_WIDTH - 3, '.'));

    // The field goes on from there: Enter stores the name typed before the notice.
    run.send("\r");
    ASSERT_TRUE(ok(run.session().wait_until(
        [&] { return run.view().text(24) == MAIN_HELP && run.view().row_text(4) == " [1] - Monster Name·······[Zor]"; },
        "the main screen with the name typed before")));
}

// After a change, Esc and Y typed at the notice would have saved the table unseen once the
// window grew; dropped, they leave the editor on its main screen and the file as it was.
TEST(EditorResize, EscAndYTypedWhileTooSmallNeitherAskNorSave) {
    EditorRun run(arguments(false));
    ASSERT_TRUE(open_name_field_and_type(run));
    run.send("\r");
    ASSERT_TRUE(ok(run.session().wait_until([&] { return run.view().row_text(4) == " [1] - Monster Name·······[Zor]"; },
                                            "the changed name on the main screen")));
    run.session().resize(20, 70);
    ASSERT_TRUE(ok(wait_size_notice(run, "70x20")));
    run.escape();
    ASSERT_TRUE(
        ok(run.session().wait_until([&] { return run.session().screen().contains("There are unsaved changes"); },
                                    "the notice saying the window must grow to answer")));
    run.send("y");
    run.session().pump_for(300);
    run.session().resize(25, 80);
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    run.session().pump_for(300);
    EXPECT_FALSE(run.session().screen().contains("Do you want to save")) << run.session().dump();
    EXPECT_FALSE(run.session().process().poll_exit().has_value()) << "still running";
    EXPECT_EQ(run.file_bytes(), run.original_bytes());
}

// With nothing changed, Esc at the notice ends the editor at once, as a normal end.
TEST(EditorResize, EscAtTheNoticeLeavesWhenNothingWasChanged) {
    EditorRun run(arguments(false));
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    run.session().resize(20, 70);
    ASSERT_TRUE(ok(wait_size_notice(run, "70x20")));
    EXPECT_TRUE(run.session().screen().contains("press Esc to leave")) << run.session().dump();
    run.escape();
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    EXPECT_EQ(run.file_bytes(), run.original_bytes());
    run.expect_terminal_restored();
}

// ---- Leaving from the notice ----------------------------------------------------------------------

// Everything the normal screen holds after the run, oldest first: the rows that scrolled off its
// top, then its own rows, the blank ones at the end left out.
std::vector<std::string> normal_screen_history(const VtermScreen& screen) {
    std::vector<std::string> rows = screen.scrollback();
    for (int r = 0; r < screen.rows(); ++r) rows.push_back(screen.row_text(r));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

constexpr int SHELL_LINES = 40;  // more than the terminal holds: some are in its scrollback

std::vector<std::string> shell_lines() {
    std::vector<std::string> lines;
    for (int i = 1; i <= SHELL_LINES; ++i) lines.push_back(std::to_string(i));
    return lines;
}

struct LeaveCase {
    const char* name;
    bool effects;
    // The name field open, a name typed, when the window shrinks to 79x25 (one column short: a
    // row fewer would make the emulator cover the shell's last line with the one below it).
    bool in_name_field;
};

void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

class EditorLeaveAtTheNotice : public testing::TestWithParam<LeaveCase> {};

// In an 80x24 terminal, most users' first (or one shrunk while a field is open), Esc at the
// notice ends the run by the editor's own way out, as Esc does in a window that fits (closing
// the field box first): the shell's lines
// before the start stay where they were, in the scrollback and on the screen, with nothing of
// the main screen that was never shown printed after them; the closing lines come (here the
// torn journal the start removed); the status is the normal end's, the table as it was.
TEST_P(EditorLeaveAtTheNotice, EndsAsEscDoesWithEveryClosingLineAndNothingUnseen) {
    const LeaveCase& c = GetParam();
    TableFolder folder;
    write_file(folder.beside_journal(), journal_of(folder.table(), old_table_bytes()).substr(0, 5000));
    chmod(folder.beside_journal().c_str(), 0600);
    EditorRunOptions options = with_arguments(arguments(c.effects));
    options.shell_before = "seq 1 " + std::to_string(SHELL_LINES);
    if (!c.in_name_field) options.rows = 24;
    EditorRun run(folder, options);
    if (c.in_name_field) {
        ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
        run.send("1");
        ASSERT_TRUE(ok(wait_name_field(run)));
        run.send(TYPED_BEFORE);
        ASSERT_TRUE(ok(wait_field_shows(run, "Zor", 3)));
        run.session().resize(25, 79);
    }
    ASSERT_TRUE(ok(wait_size_notice(run, c.in_name_field ? "79x25" : "80x24")));
    EXPECT_TRUE(run.session().screen().contains("press Esc to leave")) << run.session().dump();
    run.escape();
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    run.expect_terminal_restored();
    EXPECT_EQ(run.file_bytes(), run.original_bytes());

    const std::vector<std::string> history = normal_screen_history(run.session().screen());
    ASSERT_GT(history.size(), static_cast<size_t>(SHELL_LINES)) << run.session().dump();
    EXPECT_EQ(std::vector<std::string>(history.begin(), history.begin() + SHELL_LINES), shell_lines())
        << "the shell's lines, as they were before the start";
    std::string closing;
    for (size_t i = SHELL_LINES; i < history.size(); ++i) closing += history[i];
    EXPECT_EQ(closing,
              "vesk-edit: VENEMY.DAT-journal: the torn journal of a save that stopped before it wrote "
              "the table was removed")
        << "the closing line, and nothing else, after the shell's";
}

const LeaveCase LEAVE_CASES[] = {
    {"StartedTooSmall", false, false},
    {"StartedTooSmallWithEffects", true, false},
    {"ShrunkWithTheNameFieldOpen", false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, EditorLeaveAtTheNotice, testing::ValuesIn(LEAVE_CASES),
                         [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// ---- The main screen ----------------------------------------------------------------------------

struct Size {
    int rows, columns;
};

struct ShrinkCase {
    const char* name;
    std::vector<Size> too_small;  // one after the other, each too small in some direction
    Size enlarged;
};

void PrintTo(const ShrinkCase& s, std::ostream* out) {
    *out << s.name << ":";
    for (Size small : s.too_small) *out << " " << size_text(small.rows, small.columns);
    *out << " then " << size_text(s.enlarged.rows, s.enlarged.columns);
}

class EditorShrink : public testing::TestWithParam<ShrinkCase> {};

TEST_P(EditorShrink, TheMainScreenComesBackExactlyOnceTheTerminalFits) {
    const ShrinkCase& s = GetParam();
    ReferenceMainScreen reference(false);
    ASSERT_TRUE(reference.ready());

    EditorRun run(arguments(false));
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    for (Size small : s.too_small) {
        run.session().resize(small.rows, small.columns);
        ASSERT_TRUE(ok(wait_size_notice(run, size_text(small.rows, small.columns))));
    }

    run.session().resize(s.enlarged.rows, s.enlarged.columns);
    EXPECT_TRUE(comes_to_picture_of(run, reference.run(), "the main screen once the terminal fits"));
    EXPECT_TRUE(blank_outside(run.session().screen(), run.view())) << run.session().dump();
}

const ShrinkCase SHRINKS[] = {
    {"OneRowShort", {{24, 80}}, {25, 80}},
    {"OneColumnShort", {{25, 79}}, {25, 80}},
    {"TinyThenLarge", {{3, 20}}, {40, 120}},
    {"WiderButTooLow", {{20, 132}}, {31, 100}},
    {"TooSmallTwice", {{24, 80}, {20, 70}}, {25, 80}},
};

INSTANTIATE_TEST_SUITE_P(Sizes, EditorShrink, testing::ValuesIn(SHRINKS),
                         [](const testing::TestParamInfo<ShrinkCase>& info) { return std::string(info.param.name); });

}  // namespace
