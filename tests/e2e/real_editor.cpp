/*
 * Runs the editor in a terminal emulator on its own X display and looks at it from outside: keys
 * go in through the terminal, waits watch its screen, and results are read back from the table
 * file. SetUp writes the known table before the terminal starts, and the other methods use that
 * terminal, so they need a SetUp that did not skip. The saved table is meaningful once the editor
 * has ended, which leave_with waits for.
 */
#include "tests/e2e/real_editor.h"

#include <sys/stat.h>

#include <cstring>

#include "tools/sample_table.h"

namespace {

constexpr int FIXTURE_MONSTERS = 2 * MONSTERS_PER_LEVEL;
constexpr const char* EXIT_QUESTION = "Do you want to save your changes?";

std::string table_bytes(const EnemyTable& table) { return {reinterpret_cast<const char*>(table.data()), sizeof table}; }

}  // namespace

EnemyTable real_fixture_table() {
    EnemyTable table{};
    sample_fill_table(&table);
    // Records past the first two levels keep the sample's own name and strength.
    for (int i = 0; i < FIXTURE_MONSTERS; ++i) {
        enemy_file_store_text(&table[i], EnemyTextField::name, EDIT_NAME);
        enemy_file_store_number(&table[i], EnemyNumberField::strength, EDIT_STRENGTH);
    }
    return table;
}

// One buffer serves every text field, so no field may hold more than SAYING_TEXT_LIMIT characters.
std::string record_text(const EnemyRecord& record, EnemyTextField field) {
    char text[SAYING_TEXT_LIMIT + 1];
    enemy_text_copy(record, field, text);
    return text;
}

std::string terminal_param_name(const testing::TestParamInfo<TerminalKind>& info) { return terminal_name(info.param); }

void RealEditorTest::SetUp() {
    std::string why_not;
    display_ = XDisplay::start(&why_not);
    if (!display_) GTEST_SKIP() << why_not;
    original_ = real_fixture_table();
    const std::string data = dir_.path() + "/" + ENEMY_FILE_NAME;
    write_file(data, table_bytes(original_));
    // Open to every user: a test may run the editor under another one.
    chmod(dir_.path().c_str(), 0777);
    // Set by chmod because the mode given when a file is created is cut down by the umask.
    chmod(data.c_str(), 0666);
    std::vector<std::string> editor = {VESK_EDIT};
    for (const std::string& a : editor_arguments()) editor.push_back(a);
    // command() gets the whole line, program first, so an override can put a wrapper in front of
    // it.
    terminal_ = RealTerminal::start(GetParam(), *display_, dir_.path(), command(editor), &why_not);
    if (!terminal_) GTEST_SKIP() << why_not;
}

void RealEditorTest::press(const std::vector<std::string>& keys, int delay_ms) {
    std::string error;
    if (!terminal_->press(keys, &error, delay_ms)) ADD_FAILURE() << error;
}

WaitResult RealEditorTest::wait_main_screen(int level, int monster) {
    return terminal_->wait_for_screen([&](const ScreenText& s) { return shows_main_screen(PcText(s), level, monster); },
                                      "the main screen at" + position_line(level, monster));
}

// Only the start is compared: whatever follows `text` in the row does not matter.
WaitResult RealEditorTest::wait_pc_text(int row, int column, std::string_view text) {
    return terminal_->wait_for_screen(
        [&](const ScreenText& s) {
            const PcText pc(s);
            return pc.text(row, column, 80).starts_with(text);
        },
        "\"" + std::string(text) + "\" in row " + std::to_string(row) + " from column " + std::to_string(column));
}

// A shorter file leaves the rest of the table zero and a longer one is cut, so a wrong file size
// does not show here by itself.
EnemyTable RealEditorTest::saved_table() const {
    const std::string bytes = read_file(dir_.path() + "/" + ENEMY_FILE_NAME);
    EnemyTable table{};
    std::memcpy(table.data(), bytes.data(), std::min(bytes.size(), sizeof table));
    return table;
}

std::string RealEditorTest::saved_name(int index) const {
    return record_text(saved_table()[static_cast<size_t>(index)], EnemyTextField::name);
}

void RealEditorTest::expect_keys_as_found() {
    // The second literal is split because a hex escape takes every hex digit after it: written
    // together, the 1 would become part of the escape. The newline comes from the Return pressed
    // after Alt-1.
    const std::string want = GetParam() == TerminalKind::xterm ? "\xC2\xB1\n"
                                                               : "\x1b"
                                                                 "1\n";
    press({"alt+1", "Return"});
    EXPECT_TRUE(
        ok(terminal_->wait_for([&] { return terminal_->typed_after() == want; }, "Alt-1 typed at the next program")));
    // Compared once more so that a failed wait also prints what was really typed.
    EXPECT_EQ(terminal_->typed_after(), want);
    // kitty logs an end of synchronized output that never began as the program's fault.
    EXPECT_EQ(terminal_->own_log().find("Pending mode"), std::string::npos) << terminal_->own_log();
}

WaitResult RealEditorTest::wait_exit_question() {
    return terminal_->wait_for_screen(
        [](const ScreenText& s) {
            const PcText pc(s);
            return pc.text(7, 20, 40).find(EXIT_QUESTION) != std::string::npos &&
                   pc.text(9, 27, 25) == "│ YES │ │ NO │ │ CANCEL │";
        },
        "the exit question");
}

// The answer is pressed only after the question was waited for, or its keys could reach the main
// screen. EXPECT is used because gtest's ASSERT macros cannot return from a function with a
// result; -1 comes back if no exit status was stored.
int RealEditorTest::leave_with(const std::vector<std::string>& answer) {
    press({"Escape"});
    EXPECT_TRUE(ok(wait_exit_question()));
    press(answer);
    int status = -1;
    EXPECT_TRUE(ok(terminal_->wait_exit(&status)));
    return status;
}
