// vesk-table's import killed at every step: the real program run under strace, which stops it
// with SIGKILL just before each system call from its open of the table to the end of its save
// (and so just after the one before); then vesk-table recover, which must find the whole old
// table or the whole new one (the new one from the table's sync on), no journal left, and say
// what it did with the journal it found. The
// same on a full file system (the import fails, the table stays old) and with the journal in
// the state folder (a read-only folder, as another user); and once with the editor as the next
// to open the table.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "data/enemy_file.h"
#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/save_trace.h"
#include "tests/e2e/table_run.h"

namespace {

constexpr const char* UNDONE = "vesk-table: VENEMY.DAT: an interrupted save was undone: the table is as it was before it\n";
constexpr const char* TORN = ": the torn journal of a save that stopped before it wrote the table was removed\n";
constexpr const char* FINISHED = ": the journal of a save that had finished was removed; the table is as that save left it\n";

enum class Setting { plain, full_file_system, state_folder };

class TableKill : public ::testing::TestWithParam<Setting> {
protected:
    void SetUp() override {
        if (GetParam() == Setting::full_file_system && !folder_.make_full_file_system())
            GTEST_SKIP() << "mounting a small tmpfs is not permitted here";
        options_.as_other_user = GetParam() == Setting::state_folder;
        if (options_.as_other_user && geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
        changes_ = folder_.state() + "/changes.csv";  // outside the table's (perhaps full) file system
        write_export(new_table_bytes(), changes_);
    }

    // The import of the changes under strace with `strace_options`.
    PipedResult import(const std::vector<std::string>& strace_options, const std::string& log) {
        TableRunOptions options = options_;
        // LeakSanitizer cannot run under ptrace; a checked build would end with its error.
        options.strace = {"-E", "ASAN_OPTIONS=detect_leaks=0", "-o", log};
        options.strace.insert(options.strace.end(), strace_options.begin(), strace_options.end());
        return run_table_on(folder_, {"import", changes_}, options);
    }

    // The system calls from the first that names the table to the end of the save.
    std::vector<TracedCall> steps_of_the_import() {
        const std::string log = folder_.state() + "/trace.log";
        const PipedResult traced = import({"-e", "trace=all"}, log);
        EXPECT_TRUE(traced.status.exited) << describe(traced.status) << traced.err;
        std::vector<TracedCall> calls = save_calls_in_trace(log);
        std::filesystem::remove(log);
        reset();
        return calls;
    }

    PipedResult import_killed_before(const TracedCall& step) {
        return import(kill_before(step), "/dev/null");
    }

    // vesk-table recover: it puts back what an unfinished save's journal holds, removes a
    // finished or torn one, and says which.
    void recover_again(JournalLeft left) {
        const PipedResult again = run_table_on(folder_, {"recover"}, options_);
        EXPECT_TRUE(again.status.exited && again.status.code == 0) << describe(again.status) << again.err;
        switch (left) {
        case JournalLeft::none: EXPECT_EQ(again.err, ""); break;
        case JournalLeft::to_undo: EXPECT_EQ(again.err, UNDONE); break;
        case JournalLeft::torn: EXPECT_TRUE(again.err.ends_with(TORN)) << again.err; break;
        case JournalLeft::finished: EXPECT_TRUE(again.err.ends_with(FINISHED)) << again.err; break;
        }
    }

    // Every run starts from the same files: the old table, no journals of the editor's yet.
    void reset() {
        write_file(folder_.table(), old_table_bytes());
        std::filesystem::remove_all(folder_.state() + "/vesk-edit");
    }

    TableFolder folder_;
    TableRunOptions options_;
    std::string changes_;
};

TEST_P(TableKill, AtEverySystemCallLeavesTheWholeOldOrNewTableAndNoJournal) {
    const std::vector<TracedCall> steps = steps_of_the_import();
    ASSERT_FALSE(steps.empty());
    const std::string old_table = old_table_bytes(), new_table = new_table_bytes();
    int as_old = 0, as_new = 0, put_back = 0, torn = 0;
    bool table_synced = false;
    for (const TracedCall& step : steps) {
        SCOPED_TRACE("killed before " + step.line);
        table_synced = table_synced || is_the_finish_mark(step);
        const PipedResult killed = import_killed_before(step);
        EXPECT_TRUE(killed.status.signalled && killed.status.signal == SIGKILL)
            << "the kill did not happen: " << describe(killed.status) << killed.err;
        const JournalLeft journal = folder_.journal_left();
        put_back += journal == JournalLeft::to_undo;
        torn += journal == JournalLeft::torn;
        recover_again(journal);
        const std::string now = read_file(folder_.table());
        EXPECT_TRUE(now == old_table || now == new_table) << "a torn table";
        EXPECT_TRUE(folder_.no_journal());
        as_old += now == old_table;
        as_new += now == new_table;
        if (table_synced) {
            EXPECT_EQ(now, new_table) << "killed after the table's sync, the import was undone";
        }
        if (GetParam() == Setting::full_file_system) {
            EXPECT_EQ(now, old_table) << "the failing import wrote";
        }
        reset();
    }
    std::cout << steps.size() << " kills, one before each system call of the import from its open of the table: "
              << as_old << " left the old table, " << as_new << " the new one; " << put_back
              << " times a whole journal was put back at the next open, " << torn << " times a torn one removed\n";
    if (GetParam() != Setting::full_file_system) {
        EXPECT_GT(put_back, 0);
        EXPECT_GT(as_new, 0);
        EXPECT_TRUE(table_synced) << "no finish mark among the import's calls";
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, TableKill,
                         ::testing::Values(Setting::plain, Setting::full_file_system, Setting::state_folder),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                             switch (info.param) {
                             case Setting::plain: return "BesideTheTable";
                             case Setting::full_file_system: return "OnAFullFileSystem";
                             case Setting::state_folder: return "JournalInTheStateFolder";
                             }
                             return "";
                         });

// An import killed as it writes the table leaves its journal; the editor, opening the table
// next, puts the old table back and says so.
TEST(TableKillThenEditor, TheEditorPutsBackWhatAKilledImportLeft) {
    TableFolder folder;
    const std::string changes = folder.state() + "/changes.csv";
    write_export(new_table_bytes(), changes);
    // The import's second pwrite64: the journal is the first, the table the second.
    TableRunOptions traced;
    traced.strace = {"-E", "ASAN_OPTIONS=detect_leaks=0", "-o", "/dev/null", "-e", "trace=pwrite64", "-e",
                     "inject=pwrite64:signal=KILL:when=2"};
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
