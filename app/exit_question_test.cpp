// The exit question and the save: its picture, its keys and outcomes, CANCEL, what the save
// writes, runs that must not write, and the exit statuses.
#include <sys/stat.h>

#include <cstring>

#include "app/editor_test_util.h"
#include "testing/wine.h"

namespace editor_test {
namespace {

// The marks of the exit question's attributes, all on blue: frame and brackets (b 19, k 10),
// letters (g 17 light grey, w 1F white, n 12 green, h 1A the highlight's), the dash (r 1C).
constexpr std::string_view EXIT_QUESTION_LEGEND = "b=19 k=10 g=17 w=1F n=12 h=1A r=1C";

class ExitQuestion : public EditorFixture {
protected:
    // Loaded with the effects off and one change made.
    void start() {
        write_sample();
        ASSERT_EQ(start_editor(&state, {"-N"}), EDITOR_RUNNING);
        state.modified = true;
    }
    void TearDown() override {
        if (!finished_) editor_destroy_boxes(&state);
        EditorFixture::TearDown();
    }
    int finish() {
        finished_ = true;
        return editor_finish(&state);
    }
    // Which choice the frame highlights: 0 YES, 1 NO, 2 CANCEL, -1 none or several.
    static int highlighted(const Frame& f) {
        int found = -1;
        const int columns[] = {29, 37, 44};
        for (int i = 0; i < 3; ++i)
            if (f.attr_at(columns[i], 9) == 0x1A) found = found < 0 ? i : -2;
        return found < 0 ? -1 : found;
    }

    // The last picture with the whole choice line: with the effects on, the closing animation
    // comes after it.
    const Frame* last_question_frame() const {
        const auto& frames = console.frames();
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if (frame_text(it->frame, 27, 9, 25) == "\xB3 YES \xB3 \xB3 NO \xB3 \xB3 CANCEL \xB3") return &it->frame;
        return nullptr;
    }

    EditorState state;
    bool finished_ = false;
};

TEST_F(ExitQuestion, ShowsItsBoxStatusLineAndChoicesWithYesHighlighted) {
    start();
    push({KEY_ESC, 'c'});
    editor_step(&state);
    const Frame& f = console.last_frame();
    EXPECT_EQ(f.char_at(19, 7), 0xDA);
    EXPECT_EQ(f.char_at(59, 11), 0xD9);
    EXPECT_EQ(f.attr_at(60, 8), 0x08);  // the shadow
    EXPECT_EQ(frame_text(f, 21, 7, 37), "[ Do you want to save your changes? ]");

    // The program's own part of the status line, one mark per cell for its attribute (see
    // mark_attr) under its text.
    const RowCells status_row = frame_cells(f, 24);
    expect_cells(status_row, 0, "     VESK Monster Editor [v1.0ß] - ", "7ggggggggggwwwwwwwgwwwwwwbBFFF4bbrr",
                 EXIT_QUESTION_LEGEND);
    const std::string& status = status_row.text;
    // The maker's notice: words with a light grey first letter, white on blue to column 80.
    ASSERT_NE(status[35], ' ');
    for (int c = 35; c < 80; ++c) {
        const bool first_letter = status[c] != ' ' && status[c - 1] == ' ';
        EXPECT_EQ(f.attr_at(c, 24), first_letter ? 0x17 : 0x1F) << c;
        EXPECT_GE(static_cast<unsigned char>(status[c]), 0x20) << c;
    }

    // The choices with YES highlighted.
    expect_cells(frame_cells(f, 9), 27, "│ YES │ │ NO │ │ CANCEL │", "bnhwwgkkbnnggkkbnnggggggk", EXIT_QUESTION_LEGEND);
    EXPECT_FALSE(f.cursor_visible());
}

struct SelectCase {
    std::vector<KeyCode> keys;  // before the question is looked at
    int highlight;
};

TEST_F(ExitQuestion, MovesTheHighlightWithLeftRightTabAndShiftTab) {
    const SelectCase cases[] = {
        {{}, 0},
        {{KEY_LEFT}, 2},
        {{KEY_LEFT, KEY_LEFT}, 1},
        {{KEY_RIGHT}, 1},
        {{KEY_TAB}, 1},
        {{KEY_TAB, KEY_RIGHT}, 2},
        {{KEY_RIGHT, KEY_RIGHT, KEY_TAB}, 0},
        {{KEY_LEFT, KEY_RIGHT}, 0},
        {{KEY_SHIFT_TAB}, 2},
        {{KEY_SHIFT_TAB, KEY_SHIFT_TAB}, 1},
        {{KEY_TAB, KEY_SHIFT_TAB}, 0},
        {{KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_F1, 'x', 'A', KEY_PGUP}, 1},  // meaningless keys
    };
    start();
    for (const SelectCase& c : cases) {
        push({KEY_ESC});
        for (KeyCode k : c.keys) console.push_keycode(k);
        push({'C'});
        editor_step(&state);
        ASSERT_NE(last_question_frame(), nullptr);
        EXPECT_EQ(highlighted(*last_question_frame()), c.highlight) << c.keys.size();
        EXPECT_FALSE(editor_leaving(state));
    }
}

// Pasted text comes as characters without a key (scan code 0): no answer, no move.
TEST_F(ExitQuestion, IgnoresPastedCharacters) {
    start();
    push({KEY_ESC});
    for (char c : std::string("yYnN \r")) console.push_key(PcKeystroke{static_cast<uint8_t>(c), 0});
    push({'C'});
    editor_step(&state);
    ASSERT_NE(last_question_frame(), nullptr);
    EXPECT_EQ(highlighted(*last_question_frame()), 0);
    EXPECT_EQ(state.exit_answer, ExitAnswer::back);
    EXPECT_EQ(console.keys_left(), 0u);
}

struct OutcomeCase {
    std::vector<KeyCode> keys;
    ExitAnswer answer;
};

TEST_F(ExitQuestion, LettersAnswerAtOnceAndEnterOrSpaceTakeTheHighlightedChoice) {
    const OutcomeCase cases[] = {
        {{'Y'}, ExitAnswer::save},
        {{'y'}, ExitAnswer::save},
        {{'N'}, ExitAnswer::leave},
        {{'n'}, ExitAnswer::leave},
        {{KEY_LEFT, 'Y'}, ExitAnswer::save},  // the letters act whatever is highlighted
        {{KEY_ENTER}, ExitAnswer::save},
        {{' '}, ExitAnswer::save},
        {{KEY_RIGHT, KEY_ENTER}, ExitAnswer::leave},
        {{KEY_TAB, ' '}, ExitAnswer::leave},
        {{'c'}, ExitAnswer::back},
        {{'C'}, ExitAnswer::back},
        {{KEY_ESC}, ExitAnswer::back},
        {{KEY_LEFT, KEY_ENTER}, ExitAnswer::back},
        {{KEY_LEFT, ' '}, ExitAnswer::back},
    };
    for (const OutcomeCase& c : cases) {
        start();
        editor_draw_main_screen(&state);
        for (KeyCode k : c.keys) console.push_keycode(k);
        EXPECT_EQ(editor_ask_before_leaving(&state), c.answer) << c.keys.back();
        EXPECT_EQ(state.exit_answer, ExitAnswer::back) << "only the editor's loop keeps the answer";
        EXPECT_EQ(console.keys_left(), 0u);
        EXPECT_FALSE(box_is_open(&state.exit_box));
        EXPECT_EQ(pc_video_read_cursor(0).start_line, 7);
        EXPECT_EQ(pc_video_read_cursor(0).end_line, 8);
        editor_destroy_boxes(&state);
        state = EditorState{};
    }
}

// CANCEL puts everything back as it was before Esc; the next Esc asks again from YES.
TEST_F(ExitQuestion, CancelLeavesTheStateAndTheScreenAsBeforeEsc) {
    for (bool effects : {false, true}) {
        SCOPED_TRACE(effects);
        start();
        if (effects) editor_toggle_effects(&state);
        state.level = 4;
        state.monster = 7;
        editor_draw_main_screen(&state);
        // Everything but the status line on row 25, which the next redraw replaces.
        const std::vector<uint8_t> screen(pc_text_page(0), pc_text_page(0) + 3840);
        push({KEY_LEFT, KEY_ENTER});
        EXPECT_EQ(editor_ask_before_leaving(&state), ExitAnswer::back);
        EXPECT_EQ(state.exit_answer, ExitAnswer::back);
        EXPECT_TRUE(state.modified);
        EXPECT_EQ(state.effects, effects);
        EXPECT_EQ(state.level, 4);
        EXPECT_EQ(state.monster, 7);
        EXPECT_EQ(std::vector<uint8_t>(pc_text_page(0), pc_text_page(0) + 3840), screen);

        push({KEY_ESC, 'c'});
        editor_step(&state);
        ASSERT_NE(last_question_frame(), nullptr);
        EXPECT_EQ(highlighted(*last_question_frame()), 0);
        EXPECT_FALSE(editor_leaving(state));
        editor_destroy_boxes(&state);
        state = EditorState{};
    }
}

class ExitRun : public EditorFixture {
protected:
    int run(const std::vector<const char*>& args = {"-N"}) { return run_editor(args); }
    void age_file() {
        // Whole seconds, which every file system keeps exactly (NTFS counts in 100 ns).
        old_time_ = std::chrono::floor<std::chrono::seconds>(std::filesystem::file_time_type::clock::now() -
                                                             std::chrono::hours(48));
        std::filesystem::last_write_time(ENEMY_FILE_NAME, old_time_);
    }
    bool file_untouched() const { return std::filesystem::last_write_time(ENEMY_FILE_NAME) == old_time_; }
    std::filesystem::file_time_type old_time_;
};

// The file as the save writes it: every text within its limit terminated in place.
std::vector<uint8_t> terminated(std::vector<uint8_t> bytes) {
    const int texts[][2] = {{NAME_AT, 51}, {WEAPON_AT, 51}, {SAYING_AT, 85}};
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r)
        for (const auto& t : texts) {
            const size_t at = static_cast<size_t>(r * ENEMY_RECORD_SIZE + t[0]);
            if (bytes[at] <= t[1]) bytes[at + 1 + bytes[at]] = 0;
        }
    return bytes;
}

// A text as the editor stores an accepted one: with a NUL after its characters.
void store_text(Bytes& image, int record, int offset, const std::string& text) {
    put_text(image, record, offset, text);
    image[byte_at(record, offset) + 1 + text.size()] = 0;
}

TEST_F(ExitRun, SavesEveryEditedFieldExactlyAndKeepsTheRest) {
    Bytes t = sample_image();
    put_number(t, 5, STRENGTH_AT, -5);
    put_text(t, 3, NAME_AT, std::string(55, 'L'));  // longer than shown
    put_text(t, 12, NAME_AT, "Old Moss Hound");
    Bytes original = t;
    const std::vector<uint8_t> tail(100, 0xAB);
    original.insert(original.end(), tail.begin(), tail.end());
    write_file(original);

    push({'+', '>'});  // level 2, monster 2: record 12
    push({'1', KEY_CTRL_Y});
    type("Ox");
    push({KEY_ENTER, '2', KEY_CTRL_Y});
    type("2099999999");
    push({KEY_ENTER, '3', KEY_CTRL_Y, KEY_ENTER, '4'});
    type("!");
    push({KEY_ENTER, '5', KEY_CTRL_Y});
    type("123");
    push({KEY_ENTER, '6', KEY_BACKSPACE, KEY_ENTER, '7', KEY_CTRL_Y});
    type("Farewell, cruel dungeon");
    push({KEY_ENTER, KEY_ESC, 'Y'});
    EXPECT_EQ(run({"-N"}), EXIT_NORMAL);
    EXPECT_EQ(console.keys_left(), 0u);

    std::vector<uint8_t> expected = terminated(original);
    store_text(expected, 12, NAME_AT, "Ox");  // leaves " Moss Hound" behind its NUL
    put_number(expected, 12, STRENGTH_AT, 2099999999);
    put_number(expected, 12, GOLD_AT, 0);
    store_text(expected, 12, WEAPON_AT, "Wet Sock!");
    put_number(expected, 12, EXPERIENCE_AT, 123);
    put_number(expected, 12, HIT_POINTS_AT, 2);  // 22 less its last digit
    store_text(expected, 12, SAYING_AT, "Farewell, cruel dungeon");
    const std::vector<uint8_t> saved = read_file();
    ASSERT_EQ(saved.size(), expected.size());
    for (size_t i = 0; i < saved.size(); ++i) ASSERT_EQ(saved[i], expected[i]) << "byte " << i;
    EXPECT_EQ(get_number(saved, 5, STRENGTH_AT), -5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saved[12 * ENEMY_RECORD_SIZE + 1]), 14),
              std::string("Ox\0 Moss Hound", 14));
}

struct EndCase {
    std::vector<KeyCode> keys;  // after one accepted edit
    bool saved;
};

TEST_F(ExitRun, WritesTheFileOnlyOnYes) {
    const EndCase cases[] = {
        {{KEY_ESC, KEY_ENTER}, true},
        {{KEY_ESC, ' '}, true},
        {{KEY_ESC, 'y'}, true},
        {{KEY_ESC, 'n'}, false},
        {{KEY_ESC, 'N'}, false},
        {{KEY_ESC, KEY_RIGHT, KEY_ENTER}, false},
        {{KEY_ESC, 'c', KEY_ESC, KEY_ESC, KEY_ESC, 'N'}, false},
        {{KEY_ESC, KEY_LEFT, KEY_ENTER, KEY_ESC, 'Y'}, true},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.keys.size());
        write_sample();
        age_file();
        push({'2', KEY_CTRL_Y});
        type("9");
        push({KEY_ENTER});
        for (KeyCode k : c.keys) console.push_keycode(k);
        EXPECT_EQ(run(), EXIT_NORMAL);
        EXPECT_EQ(console.keys_left(), 0u);
        EXPECT_EQ(!file_untouched(), c.saved);
        EXPECT_EQ(get_number(read_file(), 0, STRENGTH_AT), c.saved ? 9 : 1);
    }
}

// The save comes after the screen was cleared: its error line stands on the empty screen, with
// the system's reason, and the question comes back; N then leaves with the error's status.
TEST_F(ExitRun, FileGoneBeforeTheSaveIsErrorTenThenTheQuestionAgain) {
    if (running_under_wine())
        GTEST_SKIP() << "Wine keeps a removed file that the editor holds open, and opens it again";
    write_sample();
    EditorState state;
    ASSERT_EQ(start_editor(&state, {"-N"}), EDITOR_RUNNING);
    push({'1', KEY_ENTER, KEY_ESC, 'Y'});
    while (!editor_leaving(state)) editor_step(&state);
    std::filesystem::remove(ENEMY_FILE_NAME);
    push({' ', 'N'});
    EXPECT_EQ(editor_finish(&state), EXIT_NORMAL);
    EXPECT_EQ(console.keys_left(), 0u);
    const Frame* failure = frame_showing(1, "\xFE ERROR #0010");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(frame_text(*failure, 0, 0, 80), padded(""));
    EXPECT_EQ(frame_text(*failure, 0, 1, 80),
              padded("\xFE ERROR #0010: Unable to Open VESK Enemy Data File (VENEMY.DAT)..."));
    EXPECT_EQ(frame_text(*failure, 0, 3, 80),
              padded("  The file could not be opened for writing: No such file or directory."));
    EXPECT_EQ(frame_text(*failure, 0, 4, 80), padded("  The table was left as it was."));
    EXPECT_EQ(frame_text(*failure, 0, 6, 80), padded("  Your changes are kept. Press any key for the question."));
    EXPECT_FALSE(std::filesystem::exists(ENEMY_FILE_NAME));  // never created
}

// Interposed system calls: the first write of the table fails half way.
int g_table_writes = 0;
int failing_table_write(int handle, const void* data, size_t size, int64_t offset) {
    if (size == static_cast<size_t>(ENEMY_FILE_BYTES) && g_table_writes++ == 0) {
        ENEMY_FILE_SYSTEM_CALLS.write_at(handle, data, size / 2, offset);
        return EIO;
    }
    return ENEMY_FILE_SYSTEM_CALLS.write_at(handle, data, size, offset);
}

// A write that stops short: error 15 on the cleared screen, the file as it was, the edits
// kept; yes once more saves them.
TEST_F(ExitRun, WriteFailureIsErrorFifteenKeepsTheEditsAndYesAgainSaves) {
    write_sample();
    const auto before = read_file();
    EnemyFileOs failing = ENEMY_FILE_SYSTEM_CALLS;
    failing.write_at = failing_table_write;
    g_table_writes = 0;
    enemy_file_set_os(&failing);
    struct RealCallsAfterwards {
        ~RealCallsAfterwards() { enemy_file_set_os(nullptr); }
    } real_calls_afterwards;
    push({'3', KEY_CTRL_Y});
    type("42");
    push({KEY_ENTER, KEY_ESC, 'Y', KEY_ENTER, 'Y'});
    EXPECT_EQ(run(), EXIT_NORMAL);
    EXPECT_EQ(console.keys_left(), 0u);
    const Frame* failure = frame_showing(1, "\xFE ERROR #0015");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(frame_text(*failure, 0, 1, 80),
              padded("\xFE ERROR #0015: File Write Error, Unable to Save Entire File, File Corrupt..."));
    EXPECT_EQ(frame_text(*failure, 0, 3, 80), padded("  The table could not be written: Input/output error."));
    EXPECT_EQ(frame_text(*failure, 0, 4, 80), padded("  The table was put back as it was."));
    EXPECT_EQ(g_table_writes, 3);  // the new table, the old one put back, the new one again
    auto saved = read_file();
    EXPECT_EQ(get_number(saved, 0, GOLD_AT), 42);
    put_number(saved, 0, GOLD_AT, get_number(before, 0, GOLD_AT));
    EXPECT_EQ(saved, terminated(before));
}

}  // namespace
}  // namespace editor_test
