// The editor's save killed at every step (kill_at_every_call.h): the real vesk-edit, killed
// just before each system call of its save, then started again, which puts back what a whole
// journal holds and says so.
#include <gtest/gtest.h>

#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"
#include "tests/e2e/kill_at_every_call.h"
#include "tests/e2e/strace_attached.h"

namespace {

class SaveKill : public KillAtEveryCall {
protected:
    std::string program() const override { return VESK_EDIT; }

    // An edit and its save, strace attached for the save.
    SaveEnd save_once(const std::vector<std::string>& options, const std::string& log) override {
        SaveEnd end;
        EditorRun run(folder_, editor_options());
        EXPECT_TRUE(ok(run.wait_main_screen(1, 1)));
        EXPECT_TRUE(ok(run.edit_gold(42)));
        EXPECT_TRUE(ok(run.open_exit_question()));
        {
            StraceAttached strace(run.pid(), options, log);
            EXPECT_TRUE(strace.attached());
            run.send("y");
            EXPECT_TRUE(ok(run.finish(&end.status)));
        }
        end.said = run.session().dump();
        return end;
    }

    // The editor started again ends at once, after the notice of a journal put back.
    void open_again(JournalLeft left) override {
        EditorRun again(folder_, editor_options());
        ASSERT_TRUE(
            ok(left == JournalLeft::to_undo ? again.wait_notice_then_main_screen() : again.wait_main_screen(1, 1)));
        again.send("\x1b");
        ExitStatus status;
        ASSERT_TRUE(ok(again.session().wait_exit(&status)));
        EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    }

    EditorRunOptions editor_options() const {
        EditorRunOptions options;
        if (as_other_user()) options.run_as = RunAs::other_user;
        return options;
    }
};

TEST_P(SaveKill, AtEverySystemCallLeavesTheWholeOldOrNewTableAndNoJournal) { kill_before_every_call("save"); }

INSTANTIATE_TEST_SUITE_P(Settings, SaveKill, ::testing::ValuesIn(KILL_SETTINGS), kill_setting_name);

}  // namespace
