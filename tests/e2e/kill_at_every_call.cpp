/*
 * Learns the system calls of one traced save, then repeats the save once per call with a kill
 * injected there, lets the next program open the table, and compares the file with the old and the
 * new bytes. How to save and how to open again come from the derived test. Each run is followed by
 * folder_.reset(), so that none builds on what the last one left. Counts gathered over the loop
 * are judged after it.
 */
#include "tests/e2e/kill_at_every_call.h"

#include <signal.h>

#include <filesystem>
#include <iostream>

#include "data/enemy_file.h"
#include "testing/other_user_posix.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/save_trace.h"

std::string kill_setting_name(const ::testing::TestParamInfo<KillSetting>& info) {
    switch (info.param) {
    case KillSetting::beside_the_table: return "BesideTheTable";
    case KillSetting::full_file_system: return "OnAFullFileSystem";
    case KillSetting::state_folder: return "JournalInTheStateFolder";
    }
    // Reached only by a value outside the three enumerators, as each case returns.
    return "";
}

void KillAtEveryCall::SetUp() {
    // The && keeps the small file system from being made in the other two settings.
    if (GetParam() == KillSetting::full_file_system && !folder_.make_full_file_system())
        GTEST_SKIP() << "mounting a small tmpfs is not permitted here";
    std::string why_not;
    if (as_other_user() && copy_for_other_user(program(), &why_not).empty()) GTEST_SKIP() << why_not;
}

std::vector<TracedCall> KillAtEveryCall::steps_of_the_save() {
    const std::string log = folder_.state() + "/trace.log";
    const SaveEnd traced = save_once({"-e", "trace=all"}, log);
    EXPECT_TRUE(traced.status.exited) << describe(traced.status) << traced.said;
    std::vector<TracedCall> calls = save_calls_in_trace(log);
    // The log has been parsed by now. The reset takes back the finished save, so the first kill
    // meets the old table again.
    std::filesystem::remove(log);
    folder_.reset();
    return calls;
}

void KillAtEveryCall::kill_before_every_call(std::string_view what) {
    const std::vector<TracedCall> steps = steps_of_the_save();
    // Without a step the loop would run zero times, and on the full file system the test would
    // pass with nothing checked.
    ASSERT_FALSE(steps.empty());
    const std::string old_table = old_table_bytes(), new_table = new_table_bytes();
    const bool failing = GetParam() == KillSetting::full_file_system;
    int as_old = 0, as_new = 0, put_back = 0, torn = 0;
    bool table_synced = false;
    for (const TracedCall& step : steps) {
        SCOPED_TRACE("killed before " + step.line);
        // Already true for the kill just before the finish mark, since the table's sync precedes
        // the mark, and it stays true for the later steps.
        table_synced = table_synced || is_the_finish_mark(step);
        const SaveEnd killed = save_once(kill_before(step), "/dev/null");
        EXPECT_TRUE(killed.status.signalled && killed.status.signal == SIGKILL)
            << "the kill did not happen: " << describe(killed.status) << killed.said;
        // Must be read before open_again, which deals with the journal and so removes the
        // evidence.
        const JournalLeft journal = folder_.journal_left();
        put_back += journal == JournalLeft::to_undo;
        torn += journal == JournalLeft::torn;
        open_again(journal);
        const std::string now = read_file(folder_.table());
        // Only the table's own bytes decide whether it is torn; a wrong length is reported by the
        // size check below.
        const std::string whole = now.substr(0, ENEMY_FILE_BYTES);
        EXPECT_TRUE(whole == old_table || whole == new_table) << "a torn table";
        EXPECT_EQ(now.size(), old_table.size());
        EXPECT_TRUE(folder_.no_journal());
        as_old += now == old_table;
        as_new += now == new_table;
        if (table_synced) {
            EXPECT_EQ(now, new_table) << "killed after the table's sync, the save was undone";
        }
        if (failing) {
            EXPECT_EQ(now, old_table) << "the failing save wrote";
        }
        folder_.reset();
    }
    std::cout << steps.size() << " kills, one before each system call of the " << what << ": " << as_old
              << " left the old table, " << as_new << " the new one; " << put_back
              << " times a whole journal was put back at the next open, " << torn << " times a torn one removed\n";
    // Guards against a run that passes without meeting the cases that matter: some kill must leave
    // a journal to undo, and some kill the new table. The full file system is exempt, as its save
    // fails.
    if (!failing) {
        EXPECT_GT(put_back, 0);
        EXPECT_GT(as_new, 0);
        EXPECT_TRUE(table_synced) << "no finish mark among the save's calls";
    }
}
