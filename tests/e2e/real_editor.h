// vesk-edit in a real terminal emulator (xterm or kitty, the test's parameter) on a virtual X
// display of the test's own, in a folder of its own holding a table of invented monsters.
// Without the programs or the display the test is skipped, saying why.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/enemy_file.h"
#include "testing/temp_dir.h"
#include "testing/wait_result_gtest.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/main_screen.h"
#include "tests/e2e/real_terminal.h"
#include "tests/e2e/x_display.h"

// The name every monster of the first two levels starts with: the text field tests edit it.
inline constexpr const char* EDIT_NAME = "Alpha beta-Gamma";
// The strength every monster of the first two levels starts with.
inline constexpr int32_t EDIT_STRENGTH = 12345;

// The fixture table: vesk-make-sample's monsters, the first 22 with the texts above.
EnemyTable real_fixture_table();

class RealEditorTest : public testing::TestWithParam<TerminalKind> {
protected:
    void SetUp() override;

    // The editor's command line; effects off unless a test says otherwise.
    virtual std::vector<std::string> editor_arguments() const { return {"-N"}; }
    // The command the terminal runs, given the editor's own; a test may wrap it.
    virtual std::vector<std::string> command(std::vector<std::string> editor) const { return editor; }

public:
    RealTerminal& terminal() { return *terminal_; }
    const std::string& directory() const { return dir_.path(); }

    // Presses the keys, `delay_ms` apart; a failure to send them fails the test.
    void press(const std::vector<std::string>& keys, int delay_ms = 30);

    // The main screen of the 1-based level and monster, with its key-help line.
    WaitResult wait_main_screen(int level, int monster);
    // The PC screen's row (0-based) reading `text` from `column`.
    WaitResult wait_pc_text(int row, int column, std::string_view text);

    // The table as the editor left the file.
    EnemyTable saved_table() const;
    std::string saved_name(int index) const;
    const EnemyTable& original() const { return original_; }

    // After the editor has ended: the terminal's keys are its own again. Alt-1, typed at the
    // next program, comes as the terminal sends it in its default modes: xterm sets the eighth
    // bit ("1" | 80h is ±, in UTF-8), kitty sends ESC 1 (not its keyboard protocol's CSI 49;3 u).
    // And the terminal had nothing to complain of.
    void expect_keys_as_found();

    // The exit question on the screen.
    WaitResult wait_exit_question();
    // Ends the run with Esc and the keys `answer` to the exit question; the exit status.
    int leave_with(const std::vector<std::string>& answer);
    int leave_with(const std::string& answer) { return leave_with(std::vector<std::string>{answer}); }

private:
    TempDir dir_{"real"};
    EnemyTable original_{};
    std::unique_ptr<XDisplay> display_;
    std::unique_ptr<RealTerminal> terminal_;
};

// " Alpha" for the text of a record's field as a C++ string.
std::string record_text(const EnemyRecord& record, EnemyTextField field);

// The instantiation for both terminals, named after them.
std::string terminal_param_name(const testing::TestParamInfo<TerminalKind>& info);
#define REAL_TERMINALS(suite)                                                                             \
    INSTANTIATE_TEST_SUITE_P(Terminals, suite, testing::Values(TerminalKind::xterm, TerminalKind::kitty), \
                             terminal_param_name)
