// The answer loop of editor_finish: each answer on the way out carried out as it stands, and
// after every save that fails, the failure shown and the question asked again, its answer
// carried out in turn, however many saves fail one after the other.
#include <cerrno>
#include <memory>

#include "app/editor_test_util.h"

namespace editor_test {
namespace {

// A stand-in for the system: the first writes fail on a full disk.
int g_failing_writes = 0;
int failing_write(int handle, const void* data, size_t size, int64_t offset) {
    if (g_failing_writes > 0) {
        --g_failing_writes;
        return ENOSPC;
    }
    return ENEMY_FILE_SYSTEM_CALLS.write_at(handle, data, size, offset);
}

class FailingWrites {
public:
    explicit FailingWrites(int count) {
        os_.write_at = failing_write;
        g_failing_writes = count;
        enemy_file_set_os(&os_);
    }
    ~FailingWrites() { enemy_file_set_os(nullptr); }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    EnemyFileOs os_ = ENEMY_FILE_SYSTEM_CALLS;
};

struct LoopCase {
    const char* what;
    ExitAnswer given;      // the answer editor_finish starts from
    bool changed_on_disk;  // another program changed a monster after the load
    int failing_writes;
    std::vector<KeyCode> keys;  // for the questions after failed saves
    int status;
    ExitAnswer answer_after;
    int gold;            // of the first monster in the file at the end (42 once saved)
    int failures_shown;  // failure screens, each followed by the question
    bool changed_asked;  // the changed question came up
};

class AnswerLoop : public EditorFixture {
protected:
    // How many times a failure screen came up: frames that show it after frames that did not.
    int failure_screens() const {
        int count = 0;
        bool showing = false;
        for (const RecordedFrame& f : console.frames()) {
            const bool now = frame_text(f.frame, 0, 1, 13) == "\xFE ERROR #0015";
            if (now && !showing) ++count;
            showing = now;
        }
        return count;
    }
    bool changed_question_shown() const { return frame_showing(24, " Overwrite the file anyway") != nullptr; }
};

TEST_F(AnswerLoop, CarriesOutTheAnswerAndAsksAgainAfterEachFailedSave) {
    // clang-format off
    const LoopCase cases[] = {
        {"leave writes nothing", ExitAnswer::leave, false, 0, {}, EXIT_NORMAL, ExitAnswer::leave, 0, 0, false},
        {"back writes nothing either", ExitAnswer::back, false, 0, {}, EXIT_NORMAL, ExitAnswer::back, 0, 0, false},
        {"save writes", ExitAnswer::save, false, 0, {}, EXIT_NORMAL, ExitAnswer::save, 42, 0, false},
        {"overwrite writes over a changed file without a question", ExitAnswer::overwrite, true, 0, {},
         EXIT_NORMAL, ExitAnswer::overwrite, 42, 0, false},
        {"save finds the file changed: the question, then L", ExitAnswer::save, true, 0, {'L'}, EXIT_NORMAL,
         ExitAnswer::leave, 0, 0, true},
        {"save finds the file changed: the question, then O", ExitAnswer::save, true, 0, {'O'}, EXIT_NORMAL,
         ExitAnswer::overwrite, 42, 0, true},
        {"a failed save, then N: the failure's status", ExitAnswer::save, false, 1, {'x', 'N'}, EXIT_INCOMPLETE,
         ExitAnswer::leave, 0, 1, false},
        {"a failed save, then C: back to the main loop", ExitAnswer::save, false, 1, {'x', 'C'}, EDITOR_RUNNING,
         ExitAnswer::back, 0, 1, false},
        {"a failed overwrite, then yes: checked this time, and saved", ExitAnswer::overwrite, false, 1,
         {'x', 'Y'}, EXIT_NORMAL, ExitAnswer::save, 42, 1, false},
        {"three failed saves, each shown and asked about, then saved", ExitAnswer::save, false, 3,
         {'x', 'Y', 'x', KEY_ENTER, 'x', ' '}, EXIT_NORMAL, ExitAnswer::save, 42, 3, false},
        {"two failed saves, then N", ExitAnswer::save, false, 2, {'x', 'Y', 'x', 'n'}, EXIT_INCOMPLETE,
         ExitAnswer::leave, 0, 2, false},
    };
    // clang-format on
    const Bytes image = sample_image();
    Bytes outside = image;  // what another program makes of the file
    put_number(outside, 50, STRENGTH_AT, 7777);
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(image);
        auto state = std::make_unique<EditorState>();
        ASSERT_EQ(start_editor(state.get(), {"-N"}), EDITOR_RUNNING);
        push({'3', KEY_CTRL_Y});
        type("42");
        push({KEY_ENTER});
        editor_step(state.get());
        ASSERT_TRUE(state->modified);
        if (c.changed_on_disk) write_file(outside);
        console.clear_frames();

        state->exit_answer = c.given;
        for (KeyCode k : c.keys) console.push_keycode(k);
        int status;
        {
            FailingWrites failing(c.failing_writes);
            status = editor_finish(state.get());
        }
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(console.keys_left(), 0u);
        EXPECT_EQ(state->exit_answer, c.answer_after);
        EXPECT_FALSE(box_is_open(&state->exit_box));
        EXPECT_EQ(failure_screens(), c.failures_shown);
        EXPECT_EQ(changed_question_shown(), c.changed_asked);
        const Bytes now = read_file();
        EXPECT_EQ(get_number(now, 0, GOLD_AT), c.gold);
        EXPECT_EQ(get_number(now, 50, STRENGTH_AT), c.changed_on_disk && c.gold == 0 ? 7777 : 151);
        if (status == EDITOR_RUNNING) {  // the operator went back: leave from there
            state->exit_answer = ExitAnswer::leave;
            EXPECT_EQ(editor_finish(state.get()), EXIT_INCOMPLETE) << "still the failure's status";
        }
        console.clear_frames();
    }
}

}  // namespace
}  // namespace editor_test
