// vesk-edit.exe's mouse under Wine in a pseudo-terminal: mouse events written into its
// console's input (testing/console_input_windows.cpp, attached to the editor's console) become
// clicks and wheel turns on the editor's screens, and while the editor runs its console reads
// the mouse with Quick Edit off, where Wine's new console has Quick Edit on.
//
// Wine's console host in a terminal makes no mouse events of its own (it takes the terminal's
// bytes as keys), so these runs prove the Windows build's reading of mouse events, the places
// they name and the console's modes; not how a Windows console host makes the events.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/piped_run.h"
#include "testing/vterm_session.h"
#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/main_screen.h"

namespace {

const std::string WINDOWS_BUILD = VESK_WINDOWS_BIN_DIR;
const std::string PREFIX = WINDOWS_BUILD + "/wine-prefix";
const std::string CONSOLE_INPUT = WINDOWS_BUILD + "/testing/vesk-console-input.exe";

constexpr int WINE_WAIT_MS = 60'000;

constexpr uint32_t MOUSE_INPUT = 0x10, QUICK_EDIT = 0x40, EXTENDED_FLAGS = 0x80;

// The editor under Wine on the table of `folder`, named on its command line: the helper finds
// the editor by it among the others that may run.
EditorRunOptions under_wine(const TableFolder& folder, int rows = 25, int columns = 80) {
    EditorRunOptions options = with_arguments({"-N", folder.path()});
    options.editor = {VESK_WINE_RUN, {"--prefix", PREFIX, WINDOWS_BUILD + "/app/vesk-edit.exe"}};
    options.rows = rows;
    options.columns = columns;
    return options;
}

// The helper's `command` at the editor of `folder`; what it printed.
std::string console_input(const TableFolder& folder, const std::string& command,
                          const std::vector<std::string>& more = {}) {
    std::vector<std::string> arguments = {"--prefix", PREFIX, CONSOLE_INPUT, command, folder.path()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const PipedResult r = run_piped(VESK_WINE_RUN, arguments, folder.path(), WINE_WAIT_MS);
    EXPECT_TRUE(r.status.exited && r.status.code == 0) << command << ": " << describe(r.status) << "\n" << r.err;
    return r.out;
}

// "... input mode 1F7." in `text`: the mode; none until it says it whole.
std::optional<uint32_t> mode_in(const std::string& text) {
    const std::string said = "input mode ";
    const size_t at = text.find(said);
    if (at == std::string::npos) return std::nullopt;
    const size_t digits = at + said.size();
    const size_t end = text.find('.', digits);
    if (end == std::string::npos || end == digits) return std::nullopt;
    const std::string hex = text.substr(digits, end - digits);
    if (hex.find_first_not_of("0123456789ABCDEF") != std::string::npos) return std::nullopt;
    return static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
}

// The input mode of a console that Wine makes for a program started in a terminal, as the
// editor finds it. Wine's console host draws what the helper wrote on its own time: the mode is
// read once the screen shows it whole.
uint32_t fresh_console_mode() {
    PtyOptions options;
    options.program = VESK_WINE_RUN;
    options.arguments = {"--prefix", PREFIX, CONSOLE_INPUT, "own-mode"};
    VtermSession session(options);
    const auto shown = [&] {
        std::string text;
        for (int row = 0; row < 25; ++row) text += session.screen().text(row, 0, 80);
        return mode_in(text);
    };
    EXPECT_TRUE(ok(session.wait_until([&] { return shown().has_value(); }, "the console's mode", WINE_WAIT_MS)))
        << session.dump();
    ExitStatus status;
    EXPECT_TRUE(ok(session.wait_exit(&status, WINE_WAIT_MS)));
    return shown().value_or(0);
}

testing::AssertionResult wait_main_screen(EditorRun& run, int level = 1, int monster = 1) {
    const WaitResult r = run.session().wait_until([&] { return shows_main_screen(run.view(), level, monster); },
                                                  "the main screen of " + position_line(level, monster), WINE_WAIT_MS);
    if (r) return testing::AssertionSuccess();
    return testing::AssertionFailure() << r.failure << "\n" << run.session().dump();
}

testing::AssertionResult wait_field_box(EditorRun& run) {
    const WaitResult r = run.session().wait_until([&] { return run.view().text(24) == FIELD_HELP; }, "a field's box");
    if (r) return testing::AssertionSuccess();
    return testing::AssertionFailure() << r.failure << "\n" << run.session().dump();
}

// Ends the editor by Esc (nothing has changed: it ends at once) and waits for its end, the table
// as it was.
void expect_end_by_escape(EditorRun& run) {
    run.escape();
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status, WINE_WAIT_MS)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status) << "\n" << run.session().dump();
    EXPECT_EQ(run.file_bytes(), run.original_bytes());
}

// Columns and rows below are cells of the console's window; the frame fills a window of 80x25.
TEST(WindowsMouseUnderWine, AClickOpensAFieldsBoxAndTheWheelChangesTheMonster) {
    const uint32_t before = fresh_console_mode();
    EXPECT_TRUE((before & QUICK_EDIT) && (before & EXTENDED_FLAGS)) << std::hex << before;
    TableFolder folder;
    EditorRun run(folder, under_wine(folder));
    ASSERT_TRUE(wait_main_screen(run));
    const uint32_t running = mode_in(console_input(folder, "mode")).value_or(0);
    EXPECT_TRUE(running & MOUSE_INPUT) << std::hex << running;
    EXPECT_TRUE((running & EXTENDED_FLAGS) && !(running & QUICK_EDIT)) << std::hex << running;

    console_input(folder, "click", {"30", "5"});  // " [2] - Monster Strength···[...]"
    ASSERT_TRUE(wait_field_box(run));
    run.escape();
    ASSERT_TRUE(wait_main_screen(run));

    console_input(folder, "wheel", {"40", "12", "-120"});  // towards the user: the next monster
    ASSERT_TRUE(wait_main_screen(run, 1, 2));
    console_input(folder, "wheel", {"0", "0", "120"});
    ASSERT_TRUE(wait_main_screen(run, 1, 1));
    console_input(folder, "hwheel", {"40", "12", "120"});  // right: the wheel down with Shift, Up
    ASSERT_TRUE(wait_main_screen(run, 2, 1));

    expect_end_by_escape(run);
}

// In a larger window the frame is centred: a click counts in the frame's cells, and a click in
// the margin beside the frame is nothing (no box opens: the wheel after it still reaches the
// main screen).
TEST(WindowsMouseUnderWine, ClicksCountInTheCentredFramesCells) {
    TableFolder folder;
    EditorRun run(folder, under_wine(folder, 31, 100));  // the frame at row 3, column 10
    ASSERT_TRUE(wait_main_screen(run));
    console_input(folder, "click", {"5", "8"});  // left of field 2's line
    console_input(folder, "wheel", {"50", "15", "-120"});
    ASSERT_TRUE(wait_main_screen(run, 1, 2));
    console_input(folder, "click", {"14", "8"});  // field 2's line
    ASSERT_TRUE(wait_field_box(run));
    run.escape();
    ASSERT_TRUE(wait_main_screen(run, 1, 2));
    expect_end_by_escape(run);
}

}  // namespace
