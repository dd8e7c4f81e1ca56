// vesk-table's import and apply killed at every step (kill_at_every_call.h): the real program
// run under strace, killed just before each system call from its open of the table to the end
// of its save; then vesk-table recover, which must say what it did with the journal it found.
// And once with the editor as the next to open the table.
#include <signal.h>
#include <unistd.h>

#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/kill_at_every_call.h"
#include "tests/e2e/table_run.h"

namespace {

constexpr const char* UNDONE =
    "vesk-table: VENEMY.DAT: an interrupted save was undone: the table is as it was before it\n";
constexpr const char* TORN = ": the torn journal of a save that stopped before it wrote the table was removed\n";
constexpr const char* FINISHED =
    ": the journal of a save that had finished was removed; the table is as that save left it\n";

// The command that saves: an import of an export of the new table, or an apply of the mod
// that makes the old table the new one.
class TableKill : public KillAtEveryCall {
protected:
    void SetUp() override {
        KillAtEveryCall::SetUp();
        if (IsSkipped()) return;
        changes_ = folder_.state() + "/changes.csv";  // outside the table's (perhaps full) file system
        write_export(new_table_bytes(), changes_);
    }

    std::string program() const override { return VESK_TABLE; }
    virtual std::vector<std::string> command() const { return {"import", changes_}; }

    // The command under strace.
    SaveEnd save_once(const std::vector<std::string>& options, const std::string& log) override {
        TableRunOptions run;
        run.as_other_user = as_other_user();
        // LeakSanitizer cannot run under ptrace; a checked build would end with its error.
        run.strace = {"-E", "ASAN_OPTIONS=detect_leaks=0", "-o", log};
        run.strace.insert(run.strace.end(), options.begin(), options.end());
        const PipedResult r = run_table_on(folder_, command(), run);
        return {r.status, r.err};
    }

    // vesk-table recover: it puts back what an unfinished save's journal holds, removes a
    // finished or torn one, and says which.
    void open_again(JournalLeft left) override {
        TableRunOptions run;
        run.as_other_user = as_other_user();
        const PipedResult again = run_table_on(folder_, {"recover"}, run);
        EXPECT_TRUE(again.status.exited && again.status.code == 0) << describe(again.status) << again.err;
        switch (left) {
        case JournalLeft::none: EXPECT_EQ(again.err, ""); break;
        case JournalLeft::to_undo: EXPECT_EQ(again.err, UNDONE); break;
        case JournalLeft::torn: EXPECT_TRUE(again.err.ends_with(TORN)) << again.err; break;
        case JournalLeft::finished: EXPECT_TRUE(again.err.ends_with(FINISHED)) << again.err; break;
        }
    }

    std::string changes_;
};

TEST_P(TableKill, AtEverySystemCallLeavesTheWholeOldOrNewTableAndNoJournal) {
    kill_before_every_call("import from its open of the table");
}

INSTANTIATE_TEST_SUITE_P(Settings, TableKill, ::testing::ValuesIn(KILL_SETTINGS), kill_setting_name);

class TableApplyKill : public TableKill {
protected:
    void SetUp() override {
        TableKill::SetUp();
        if (IsSkipped()) return;
        mod_ = folder_.state() + "/gold.json";
        write_mod(old_table_bytes(), new_table_bytes(), mod_);
    }
    std::vector<std::string> command() const override { return {"apply", mod_}; }

    std::string mod_;
};

TEST_P(TableApplyKill, AtEverySystemCallLeavesTheWholeOldOrNewTableAndNoJournal) {
    kill_before_every_call("apply from its open of the table");
}

INSTANTIATE_TEST_SUITE_P(Settings, TableApplyKill, ::testing::ValuesIn(KILL_SETTINGS), kill_setting_name);

// An import killed as it writes the table leaves its journal; the editor, opening the table
// next, puts the old table back and says so.
TEST(TableKillThenEditor, TheEditorPutsBackWhatAKilledImportLeft) {
    TableFolder folder;
    const std::string changes = folder.state() + "/changes.csv";
    write_export(new_table_bytes(), changes);
    // The import's second pwrite64: the journal is the first, the table the second.
    TableRunOptions traced;
    traced.strace = {"-E", "ASAN_OPTIONS=detect_leaks=0",       "-o", "/dev/null", "-e", "trace=pwrite64",
                     "-e", "inject=pwrite64:signal=KILL:when=2"};
    const PipedResult killed = run_table_on(folder, {"import", changes}, traced);
    ASSERT_TRUE(killed.status.signalled && killed.status.signal == SIGKILL) << describe(killed.status) << killed.err;
    ASSERT_EQ(folder.journal_left(), JournalLeft::to_undo);

    EditorRun editor(folder);
    ASSERT_TRUE(ok(editor.wait_row(8, "A save that did not finish was undone at the start.")));
    ASSERT_TRUE(ok(editor.wait_notice_then_main_screen()));
    editor.send("\x1b");
    ExitStatus status;
    ASSERT_TRUE(ok(editor.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    EXPECT_EQ(read_file(folder.table()), old_table_bytes());
    EXPECT_TRUE(folder.no_journal());
}

}  // namespace
