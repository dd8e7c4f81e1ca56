// vesk-edit in xterm and kitty: Esc in a field, the exit question's keys and outcomes, and the
// terminal's keys as they were once the editor has ended.
#include "tests/e2e/real_editor.h"

namespace {

const std::string EDITED_NAME = std::string(EDIT_NAME) + "x";

class RealExitQuestion : public RealEditorTest {
public:
    // Edits the first monster's name (so that Esc asks), then answers with `answer`.
    void edit_then_answer(const std::vector<std::string>& answer, bool saved) {
        ASSERT_TRUE(ok(wait_main_screen(1, 1)));
        press({"1"});
        ASSERT_TRUE(ok(wait_pc_text(24, 0, FIELD_HELP)));
        press({"End", "x", "Return"});
        ASSERT_TRUE(ok(wait_main_screen(1, 1)));
        EXPECT_EQ(leave_with(answer), 1);
        EXPECT_EQ(saved_name(0), saved ? EDITED_NAME : EDIT_NAME);
        const EnemyTable table = saved_table();
        for (int i = 1; i < ENEMY_RECORD_COUNT; ++i) EXPECT_EQ(table[i].bytes, original()[i].bytes) << "record " << i;
    }
};

TEST_P(RealExitQuestion, KeysThatStayGoBackToTheMainScreenThenSpaceOnYesSaves) {
    ASSERT_TRUE(ok(wait_main_screen(1, 1)));
    press({"1"});
    ASSERT_TRUE(ok(wait_pc_text(24, 0, FIELD_HELP)));
    press({"End", "x", "Return"});
    ASSERT_TRUE(ok(wait_main_screen(1, 1)));
    const std::vector<std::vector<std::string>> stays = {
        {"c"}, {"C"}, {"Escape"}, {"Left", "Return"}, {"Right", "Right", "Return"}, {"Tab", "Tab", "space"},
    };
    for (const std::vector<std::string>& keys : stays) {
        SCOPED_TRACE(keys.front() + (keys.size() > 1 ? " ..." : ""));
        press({"Escape"});
        ASSERT_TRUE(ok(wait_exit_question()));
        press(keys);
        ASSERT_TRUE(ok(wait_main_screen(1, 1)));
    }
    EXPECT_EQ(saved_name(0), EDIT_NAME) << "nothing is written before the editor ends";
    // Keys without a meaning in the question, then round to YES both ways.
    EXPECT_EQ(leave_with({"Up", "Down", "F1", "a", "Right", "Left", "Tab", "Tab", "Tab", "space"}), 1);
    EXPECT_EQ(saved_name(0), EDITED_NAME);

    expect_keys_as_found();
}

TEST_P(RealExitQuestion, LowerNLeavesTheFileAlone) { edit_then_answer({"n"}, false); }
TEST_P(RealExitQuestion, UpperYSaves) { edit_then_answer({"Y"}, true); }
TEST_P(RealExitQuestion, RightThenEnterIsNo) { edit_then_answer({"Right", "Return"}, false); }

// The same with the effects on: the box grows and shrinks in the real terminal too.
class RealExitQuestionWithEffects : public RealExitQuestion {
protected:
    std::vector<std::string> editor_arguments() const override { return {}; }
};

TEST_P(RealExitQuestionWithEffects, EnterAtOnceSaves) { edit_then_answer({"Return"}, true); }

class RealEscape : public RealEditorTest {};

TEST_P(RealEscape, EscInAFieldCancelsItsEditAtOnce) {
    ASSERT_TRUE(ok(wait_main_screen(1, 1)));
    press({"1"});
    ASSERT_TRUE(ok(wait_pc_text(24, 0, FIELD_HELP)));
    press({"z", "z", "z"});
    ASSERT_TRUE(ok(wait_pc_text(9, 14, std::string(EDIT_NAME) + "zzz")));
    if (GetParam() == TerminalKind::kitty) {
        // kitty's keyboard protocol reports Esc whole: a key right behind it is a key of its
        // own, not Alt with that key, and nothing waits for a timeout.
        press({"Escape", "2"}, 0);
    } else {
        // A lone ESC byte: the next key must come after the terminal console's Esc timeout.
        press({"Escape"});
        ASSERT_TRUE(ok(wait_main_screen(1, 1)));
        press({"2"});
    }
    ASSERT_TRUE(ok(wait_pc_text(7, 34, "[ Strength ]")));
    press({"9", "Escape"});
    ASSERT_TRUE(ok(wait_main_screen(1, 1)));
    // Nothing accepted: Esc ends the editor without asking, and the file is as it was.
    press({"Escape"});
    int status = -1;
    ASSERT_TRUE(ok(terminal().wait_exit(&status)));
    EXPECT_EQ(status, 1);
    const EnemyTable table = saved_table();
    for (int i = 0; i < ENEMY_RECORD_COUNT; ++i) EXPECT_EQ(table[i].bytes, original()[i].bytes) << "record " << i;
}

REAL_TERMINALS(RealExitQuestion);
REAL_TERMINALS(RealEscape);
REAL_TERMINALS(RealExitQuestionWithEffects);

}  // namespace
