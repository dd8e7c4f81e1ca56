// vesk-edit's mouse in xterm and kitty, clicked and wheeled through XTEST as a person's mouse
// is: a click on a field's line, the wheel, Shift and the wheel; directly and through tmux (with
// its mouse option off and on); and the terminal not reporting the mouse once the editor has ended.
#include <unistd.h>

#include "tests/e2e/real_editor.h"

namespace {

constexpr int WHEEL_UP = 4, WHEEL_DOWN = 5, WHEEL_LEFT = 6, WHEEL_RIGHT = 7;
constexpr int STRENGTH_ROW = 5;  // [2] - Monster Strength's line

class RealPointer : public RealEditorTest {
public:
    void click(int row, int column, int button = 1, const std::vector<std::string>& held = {}) {
        std::string error;
        if (!terminal().click(row, column, button, held, &error)) ADD_FAILURE() << error;
    }

    // The next or previous level: Shift and the wheel in kitty; xterm scrolls its own lines at
    // Shift and the wheel and reports nothing, so there the horizontal wheel, right and left.
    // tmux 3.3 loses track of xterm's horizontal wheel (the turns after the first, and the
    // clicks after it, do not reach the editor whole): there a click on the key help's ↑ or ↓.
    void wheel_level(bool next) {
        if (GetParam() == TerminalKind::kitty)
            click(12, 40, next ? WHEEL_DOWN : WHEEL_UP, {"shift"});
        else if (!in_tmux())
            click(12, 40, next ? WHEEL_RIGHT : WHEEL_LEFT);
        else
            click(24, next ? 3 : 5);
    }
    virtual bool in_tmux() const { return false; }

    // Clicks a field's line, cancels its box, wheels through the monsters and the levels, and
    // leaves the editor with Esc (nothing changed, so it does not ask).
    void click_and_wheel() {
        ASSERT_TRUE(ok(wait_main_screen(1, 1)));
        // A screen drawn after the one the editor asked for the mouse with: the terminal has
        // then had the request (tmux hands it on to the terminal only after drawing that one).
        press({"Right"});
        ASSERT_TRUE(ok(wait_main_screen(1, 2)));
        click(STRENGTH_ROW, 10);
        ASSERT_TRUE(ok(wait_pc_text(7, 34, "[ Strength ]")));
        ASSERT_TRUE(ok(wait_pc_text(24, 0, FIELD_HELP)));
        press({"Escape"});
        ASSERT_TRUE(ok(wait_main_screen(1, 2)));
        click(12, 40, WHEEL_UP);
        ASSERT_TRUE(ok(wait_main_screen(1, 1)));
        click(12, 40, WHEEL_DOWN);
        ASSERT_TRUE(ok(wait_main_screen(1, 2)));
        click(12, 40, WHEEL_DOWN);
        ASSERT_TRUE(ok(wait_main_screen(1, 3)));
        click(12, 40, WHEEL_UP);
        ASSERT_TRUE(ok(wait_main_screen(1, 2)));
        wheel_level(true);  // a new level starts at its first monster
        ASSERT_TRUE(ok(wait_main_screen(2, 1)));
        wheel_level(false);
        ASSERT_TRUE(ok(wait_main_screen(1, 1)));
        press({"Escape"});
        int status = -1;
        ASSERT_TRUE(ok(terminal().wait_exit(&status)));
        const EnemyTable table = saved_table();
        for (int i = 0; i < ENEMY_RECORD_COUNT; ++i) EXPECT_EQ(table[i].bytes, original()[i].bytes) << "record " << i;
    }

    // After the end: a click at the next program types nothing there, only the keys pressed after
    // it arrive.
    void expect_click_not_reported() {
        click(12, 40);
        press({"x", "Return"});
        ASSERT_TRUE(ok(terminal().wait_for([&] { return terminal().typed_after().ends_with("\n"); },
                                           "a line at the next program")));
        EXPECT_EQ(terminal().typed_after(), "x\n") << "the terminal still reports the mouse";
    }
};

TEST_P(RealPointer, AClickOpensAFieldTheWheelChangesTheMonsterAndTheMouseIsGivenBack) {
    click_and_wheel();
    // The click, then Alt-1 as the terminal sends it in its default modes, and nothing else.
    click(12, 40);
    expect_keys_as_found();
}

// The editor in a tmux of the test's own (a server on a socket in the test's folder), no status
// line, so that the editor has the terminal's 80x25.
class RealPointerInTmux : public RealPointer {
protected:
    void SetUp() override {
        if (find_program("tmux").empty()) GTEST_SKIP() << "tmux is not installed (Debian package tmux)";
        RealPointer::SetUp();
    }
    void TearDown() override {
        // The server outlives its client when a test fails half-way.
        run_command({"tmux", "-S", socket(), "kill-server"}, Environment(), 30'000);
    }
    std::vector<std::string> command(std::vector<std::string> editor) const override {
        write_file(directory() + "/tmux.conf", std::string("set -g status off\n"
                                                           "set -g default-terminal tmux-256color\n"
                                                           "set -g mouse ") +
                                                   (mouse_option() ? "on\n" : "off\n"));
        std::vector<std::string> c = {"tmux", "-S", socket(), "-f", directory() + "/tmux.conf", "new-session"};
        c.insert(c.end(), editor.begin(), editor.end());
        return c;
    }
    virtual bool mouse_option() const { return false; }
    bool in_tmux() const override { return true; }

private:
    std::string socket() const { return directory() + "/tmux.sock"; }
};

class RealPointerInTmuxWithMouseOn : public RealPointerInTmux {
protected:
    bool mouse_option() const override { return true; }
};

TEST_P(RealPointerInTmux, TheEditorHasTheReportsItAsksFor) {
    click_and_wheel();
    expect_click_not_reported();
}

TEST_P(RealPointerInTmuxWithMouseOn, TheEditorHasTheReportsItAsksFor) {
    click_and_wheel();
    expect_click_not_reported();
}

REAL_TERMINALS(RealPointer);
REAL_TERMINALS(RealPointerInTmux);
REAL_TERMINALS(RealPointerInTmuxWithMouseOn);

}  // namespace
