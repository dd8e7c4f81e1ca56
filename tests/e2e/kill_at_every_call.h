// A save killed at every step, for the editor's save and vesk-table's import alike: the save
// run once under strace to learn its system calls, from the first that names the table to the
// end of the save; then again and again, stopped with SIGKILL just before each of those calls
// (and so just after the one before) by strace's syscall injection; after each kill the next
// program to open the table must find the whole old table or the whole new one (the new one
// from the journal's finish mark on), and leave no journal. In three settings: the journal
// beside the table, the table on a full file system (the save fails, the table stays old), and
// the journal in the state folder (the save run by another user, who may write the table but
// not its folder).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "testing/pty_process.h"
#include "tests/e2e/save_trace.h"
#include "tests/e2e/table_folder.h"

enum class KillSetting { beside_the_table, full_file_system, state_folder };
inline constexpr KillSetting KILL_SETTINGS[] = {KillSetting::beside_the_table, KillSetting::full_file_system,
                                                KillSetting::state_folder};
std::string kill_setting_name(const ::testing::TestParamInfo<KillSetting>& info);

// How one run of the save ended, and what the program said.
struct SaveEnd {
    ExitStatus status;
    std::string said;
};

class KillAtEveryCall : public ::testing::TestWithParam<KillSetting> {
protected:
    void SetUp() override;

    // The program that saves (the built one: another user's is a copy of it).
    virtual std::string program() const = 0;
    // Runs the save once with strace's `options`, strace's log in `log`.
    virtual SaveEnd save_once(const std::vector<std::string>& options, const std::string& log) = 0;
    // The next program to open the table after a kill that left `left`: it deals with the
    // journal and says what it did.
    virtual void open_again(JournalLeft left) = 0;

    // The whole run; `what` names the save in the line that sums it up.
    void kill_before_every_call(std::string_view what);
    bool as_other_user() const { return GetParam() == KillSetting::state_folder; }

    TableFolder folder_;

private:
    std::vector<TracedCall> steps_of_the_save();
};
