// The save killed at every step: the real vesk-edit, stopped with SIGKILL just before each
// system call of its save (and so just after the one before), by strace's syscall injection;
// then started again, which must find the whole old table or the whole new one, and no
// journal. The same with the table on a full file system (the save fails, the table stays
// old) and with the journal in the state folder (a read-only folder, as another user).
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "data/enemy_file.h"
#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/save_trace.h"
#include "tests/e2e/strace_attached.h"

namespace {

enum class Setting { plain, full_file_system, state_folder };

// One system call of the save: the nth call of its name since strace attached.
struct Outcome {
    bool killed = false;
    std::string table;
};

class SaveKill : public ::testing::TestWithParam<Setting> {
protected:
    void SetUp() override {
        if (GetParam() == Setting::full_file_system && !folder_.make_full_file_system())
            GTEST_SKIP() << "mounting a small tmpfs is not permitted here";
        if (GetParam() == Setting::state_folder) options_.run_as = RunAs::other_user;
        const bool other_user = options_.run_as != RunAs::this_user;
        if (other_user && geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
        if (other_user) chmod(folder_.table().c_str(), 0666);  // the folder stays root's
    }

    // Runs an edit and its save with strace attached with `strace_options`; the outcome.
    Outcome save_once(const std::vector<std::string>& strace_options, const std::string& log) {
        Outcome outcome;
        EditorRun run(folder_, options_);
        EXPECT_TRUE(ok(run.wait_main_screen(1, 1)));
        EXPECT_TRUE(ok(run.edit_gold(42)));
        EXPECT_TRUE(ok(run.open_exit_question()));
        ExitStatus status;
        {
            StraceAttached strace(run.pid(), strace_options, log);
            EXPECT_TRUE(strace.attached());
            run.send("y");
            EXPECT_TRUE(ok(run.finish(&status)));
        }
        outcome.killed = status.signalled && status.signal == SIGKILL;
        outcome.table = read_file(folder_.table());
        return outcome;
    }

    // The system calls from the first that names the table to the end of the save.
    std::vector<TracedCall> steps_of_the_save() {
        const std::string log = folder_.state() + "/trace.log";
        save_once({"-e", "trace=all"}, log);
        std::vector<TracedCall> calls = save_calls_in_trace(log);
        std::filesystem::remove(log);
        reset();
        return calls;
    }

    // The editor started again: it puts back what a whole journal holds and says so, and
    // ends at once.
    void start_again() {
        const bool undone = folder_.journal_left() == JournalLeft::to_undo;
        EditorRun again(folder_, options_);
        ASSERT_TRUE(ok(undone ? again.wait_notice_then_main_screen() : again.wait_main_screen(1, 1)));
        again.send("\x1b");
        ExitStatus status;
        ASSERT_TRUE(ok(again.session().wait_exit(&status)));
        EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    }

    // Every run starts from the same files: the old table, no state folder of the editor's yet.
    void reset() {
        write_file(folder_.table(), old_table_bytes());
        std::filesystem::remove_all(folder_.state() + "/vesk-edit");
    }

    TableFolder folder_;
    EditorRunOptions options_;
};

TEST_P(SaveKill, AtEverySystemCallLeavesTheWholeOldOrNewTableAndNoJournal) {
    const std::vector<TracedCall> steps = steps_of_the_save();
    ASSERT_FALSE(steps.empty());
    const std::string old_table = old_table_bytes(), new_table = new_table_bytes();
    int as_old = 0, as_new = 0, put_back = 0;
    bool table_synced = false;
    for (const TracedCall& step : steps) {
        SCOPED_TRACE("killed before " + step.line);
        // From the journal's finish mark on, the new table is on the disk and must stay.
        table_synced = table_synced || is_the_finish_mark(step);
        const Outcome outcome = save_once(kill_before(step), "/dev/null");
        EXPECT_TRUE(outcome.killed) << "the kill did not happen";
        put_back += folder_.journal_left() == JournalLeft::to_undo;
        start_again();
        const std::string now = read_file(folder_.table());
        const bool whole = now.substr(0, ENEMY_FILE_BYTES) == old_table || now.substr(0, ENEMY_FILE_BYTES) == new_table;
        EXPECT_TRUE(whole) << "a torn table";
        EXPECT_EQ(now.size(), old_table.size());
        EXPECT_TRUE(folder_.no_journal());
        as_old += now == old_table;
        as_new += now == new_table;
        if (table_synced) {
            EXPECT_EQ(now, new_table) << "killed after the table's sync, the save was undone";
        }
        if (GetParam() == Setting::full_file_system) {
            EXPECT_EQ(now, old_table) << "the failing save wrote";
        }
        reset();
    }
    if (GetParam() != Setting::full_file_system) {
        EXPECT_TRUE(table_synced) << "no finish mark among the save's calls";
    }
    std::cout << steps.size() << " kills, one before each system call of the save: " << as_old
              << " left the old table, " << as_new << " the new one; " << put_back
              << " times a whole journal was put back at the next start\n";
}

INSTANTIATE_TEST_SUITE_P(Settings, SaveKill,
                         ::testing::Values(Setting::plain, Setting::full_file_system, Setting::state_folder),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                             switch (info.param) {
                             case Setting::plain: return "BesideTheTable";
                             case Setting::full_file_system: return "OnAFullFileSystem";
                             case Setting::state_folder: return "JournalInTheStateFolder";
                             }
                             return "";
                         });

}  // namespace
