// vesk-edit's edits end to end: a name, a number and a death saying typed into the first
// monster, the exit question answered with Y, N and C (then Enter), and the file's bytes after,
// with the effects off and on.
#include <cstdint>
#include <string>
#include <vector>

#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"
#include "tests/e2e/main_screen.h"

namespace {

// Types three edits into the first monster, answers the exit question and compares the file with
// bytes worked out independently of the editor. A test calls edit_first_monster first, because Esc
// asks the question only when the table has changed, and then answer_question, which sends the key
// without waiting for its effect. The test itself waits for the exit or the main screen. Each test
// runs with the effects off and on.
constexpr const char* QUESTION = "Do you want to save your changes?";
constexpr const char* CHOICES = "│ YES │ │ NO │ │ CANCEL │";

// ---- Edits and the saved file --------------------------------------------------------------

constexpr const char* NEW_NAME = "Zorblax";
constexpr int32_t NEW_STRENGTH = 4242;
// These 61 characters don't fit on one row of the main screen: the break falls at the blank in
// position 50, which leaves "return too" for the second row.
constexpr const char* NEW_SAYING = "I shall return with my spoons, and my spoons shall return too";

// The three edits typed into the first monster; the main screen shows each one.
testing::AssertionResult edit_first_monster(EditorRun& run) {
    // One edit: the key that opens the field, the bytes typed into it, and the main screen row
    // with the text it must then show.
    struct Edit {
        const char* key;
        std::string typed;
        int row;
        std::string shown;
    };
    // Each typed text starts with Ctrl-Y (0x19), which erases the old value, and ends with Enter,
    // which accepts the new one.
    const Edit edits[] = {
        {"1", std::string("\x19") + NEW_NAME + "\r", 4, std::string(" [1] - Monster Name·······[") + NEW_NAME + "]"},
        {"2", "\x19" + std::to_string(NEW_STRENGTH) + "\r", 5,
         " [2] - Monster Strength···[" + std::to_string(NEW_STRENGTH) + "]"},
        {"7", std::string("\x19") + NEW_SAYING + "\r", 10,
         " [7] - Death Saying·······[I shall return with my spoons, and my spoons shall]"},
    };
    for (const Edit& e : edits) {
        run.send(e.key);
        // The field must be open before the text is sent, or its characters would be taken as main
        // screen commands.
        if (auto r = run.session().wait_until([&] { return run.view().text(24) == FIELD_HELP; },
                                              std::string("the field of key ") + e.key);
            !r)
            return testing::AssertionFailure() << r.failure;
        run.send(e.typed);
        // Both conditions count: the help line shows that the field has closed, the row that the
        // value was stored.
        if (auto r = run.session().wait_until(
                [&] { return run.view().text(24) == MAIN_HELP && run.view().row_text(e.row) == e.shown; },
                "the main screen showing: " + e.shown);
            !r)
            return testing::AssertionFailure() << r.failure;
    }
    if (run.view().row_text(11) != "                          [return too]")
        return testing::AssertionFailure() << "the saying's second row\n" << run.session().dump();
    return testing::AssertionSuccess();
}

// The file as those edits and a save leave it: each text over the old one, its terminator
// behind it and the old text's remains after that; the number little-endian; the tail kept.
std::string edited_file_bytes(const std::string& original) {
    // Starting from the original keeps every byte the edits don't touch, including those after the
    // last record.
    std::string bytes = original;
    // Writes a length byte, the text and a zero. Zorblax at offset 0 gives 7 in byte 0, the
    // letters in bytes 1 to 7 and the zero in byte 8; what the longer old name left from byte 9 on
    // stays.
    auto put_text = [&](int offset, const std::string& text) {
        bytes[offset] = static_cast<char>(text.size());
        bytes.replace(offset + 1, text.size(), text);
        bytes[offset + 1 + text.size()] = '\0';
    };
    put_text(0, NEW_NAME);
    // Lowest byte first: 4242 is 0x1092, so bytes 61 to 64 become 92 10 00 00 in hex.
    for (int i = 0; i < 4; ++i) bytes[61 + i] = static_cast<char>(static_cast<uint32_t>(NEW_STRENGTH) >> (8 * i));
    put_text(138, NEW_SAYING);
    return bytes;
}

// Needs a changed table and the main screen. Waiting for the question also keeps the answer from
// arriving right behind the Esc byte, where the two could be read as one Alt key.
testing::AssertionResult answer_question(EditorRun& run, const char* key) {
    run.escape();
    if (auto r = run.session().wait_until(
            [&] { return run.session().screen().contains(QUESTION) && run.session().screen().contains(CHOICES); },
            "the exit question");
        !r)
        return testing::AssertionFailure() << r.failure;
    run.send(key);
    return testing::AssertionSuccess();
}

class EditorEdits : public testing::TestWithParam<bool> {
protected:
    // The parameter is true for effects on, which is the editor's default; -N turns them off.
    std::vector<std::string> arguments() const {
        return GetParam() ? std::vector<std::string>{} : std::vector<std::string>{"-N"};
    }
};

TEST_P(EditorEdits, YesSavesTheEditsOverTheFile) {
    EditorRun run(arguments(), FileKind::with_tail);
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    ASSERT_TRUE(edit_first_monster(run));
    ASSERT_TRUE(answer_question(run, "Y"));
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    std::string expected = edited_file_bytes(run.original_bytes());
    std::string saved = run.file_bytes();
    // Checked first, so that the loop below can index both strings; it also catches a lost tail.
    ASSERT_EQ(saved.size(), expected.size());
    // Comparing byte by byte names the offset that differs, and the casts print it as a number
    // from 0 to 255.
    for (size_t i = 0; i < saved.size(); ++i)
        ASSERT_EQ(int(uint8_t(saved[i])), int(uint8_t(expected[i]))) << "byte " << i;
    run.expect_terminal_restored();
}

TEST_P(EditorEdits, NoEndsWithoutWriting) {
    EditorRun run(arguments());
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    ASSERT_TRUE(edit_first_monster(run));
    ASSERT_TRUE(answer_question(run, "n"));
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    // Status 1 follows a save as well, so the unchanged bytes are what tells No from Yes.
    EXPECT_EQ(run.file_bytes(), run.original_bytes());
    run.expect_terminal_restored();
}

TEST_P(EditorEdits, CancelReturnsToTheEditedMonsterAndAsksAgain) {
    EditorRun run(arguments());
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    ASSERT_TRUE(edit_first_monster(run));
    ASSERT_TRUE(answer_question(run, "C"));
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    // Cancel keeps the edits in memory, which is why the next Esc asks again.
    EXPECT_EQ(run.view().row_text(4), std::string(" [1] - Monster Name·······[") + NEW_NAME + "]");
    EXPECT_FALSE(run.session().screen().contains(QUESTION));
    // Enter on the highlighted YES saves.
    ASSERT_TRUE(answer_question(run, "\r"));
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    // All three edits, made before the cancel, must reach the file with the later save.
    EXPECT_EQ(run.file_bytes(), edited_file_bytes(run.original_bytes()));
}

INSTANTIATE_TEST_SUITE_P(Effects, EditorEdits, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "EffectsOn" : "EffectsOff");
});

}  // namespace
