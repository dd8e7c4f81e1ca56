// vesk-edit in xterm and kitty, run by another user (setpriv, as after su) on the terminal the
// first user's shell has: it cannot open the terminal's device by name and runs on the
// descriptors it was given, and the terminal's keys are as they were afterwards.
#include <unistd.h>

#include "testing/other_user_posix.h"
#include "tests/e2e/real_editor.h"

namespace {

class RealOtherUser : public RealEditorTest {
protected:
    void SetUp() override {
        std::string why_not;
        editor_ = copy_for_other_user(VESK_EDIT, &why_not);
        if (editor_.empty()) GTEST_SKIP() << why_not;
        RealEditorTest::SetUp();
    }
    // The copy of the editor that the other user can reach, run through setpriv.
    std::vector<std::string> command(std::vector<std::string> editor) const override {
        std::vector<std::string> c = as_other_user_words();
        if (!controlling_terminal()) c.insert(c.begin(), {"setsid", "--wait"});
        editor.front() = editor_;
        c.insert(c.end(), editor.begin(), editor.end());
        return c;
    }
    // With it, the editor reaches the terminal as /dev/tty; without (a new session), only
    // through the descriptors it was started with.
    virtual bool controlling_terminal() const { return true; }

public:
    void edit_save_and_leave();

private:
    std::string editor_;
};

class RealOtherUserWithoutControllingTerminal : public RealOtherUser {
protected:
    bool controlling_terminal() const override { return false; }
};

TEST_P(RealOtherUser, EditsAndSavesOnTheTerminalItWasGiven) { edit_save_and_leave(); }
TEST_P(RealOtherUserWithoutControllingTerminal, EditsAndSavesOnTheDescriptorsItWasGiven) { edit_save_and_leave(); }

void RealOtherUser::edit_save_and_leave() {
    ASSERT_TRUE(ok(wait_main_screen(1, 1)));
    press({"1"});
    ASSERT_TRUE(ok(wait_pc_text(24, 0, FIELD_HELP)));
    press({"End", "u", "Return"});
    ASSERT_TRUE(ok(wait_main_screen(1, 1)));
    EXPECT_EQ(leave_with("y"), 1);
    EXPECT_EQ(saved_name(0), std::string(EDIT_NAME) + "u");
    expect_keys_as_found();
}

REAL_TERMINALS(RealOtherUser);
REAL_TERMINALS(RealOtherUserWithoutControllingTerminal);

}  // namespace
