// The run of the editor: navigation, the command keys, the fades at start and end, and the
// start-up failures. The command line's own tests are in command_line_test.cpp.
#include <chrono>
#include <cstring>
#include <memory>
#include <set>

#include "app/editor_test_util.h"

namespace editor_test {
namespace {

struct Position {
    uint8_t level, monster;
};

struct NavigationCase {
    std::vector<KeyCode> keys;  // each one does the same
    Position from, to;
};

const std::vector<KeyCode> UP{KEY_UP, '+', '='};
const std::vector<KeyCode> DOWN{KEY_DOWN, '-', '_'};
const std::vector<KeyCode> RIGHT{KEY_RIGHT, '>', '.'};
const std::vector<KeyCode> LEFT{KEY_LEFT, '<', ','};
const std::vector<KeyCode> PGUP{KEY_PGUP};
const std::vector<KeyCode> PGDN{KEY_PGDN};

TEST(EditorNavigate, MovesBetweenLevelsAndMonstersWrappingAtTheEnds) {
    const NavigationCase cases[] = {
        {UP, {11, 5}, {0, 0}},     {UP, {0, 7}, {1, 0}},      {UP, {10, 10}, {11, 0}},   {DOWN, {0, 3}, {11, 0}},
        {DOWN, {5, 10}, {4, 0}},   {DOWN, {11, 9}, {10, 0}},  {RIGHT, {11, 9}, {11, 0}}, {RIGHT, {3, 10}, {3, 0}},
        {RIGHT, {11, 8}, {11, 9}}, {RIGHT, {0, 0}, {0, 1}},   {LEFT, {11, 0}, {11, 9}},  {LEFT, {4, 0}, {4, 10}},
        {LEFT, {4, 5}, {4, 4}},    {PGUP, {10, 10}, {11, 9}}, {PGUP, {11, 4}, {0, 4}},   {PGUP, {11, 9}, {0, 9}},
        {PGUP, {3, 10}, {4, 10}},  {PGUP, {0, 4}, {1, 4}},    {PGDN, {0, 10}, {11, 9}},  {PGDN, {0, 4}, {11, 4}},
        {PGDN, {5, 10}, {4, 10}},  {PGDN, {11, 9}, {10, 9}},  {PGDN, {1, 10}, {0, 10}},
    };
    for (const NavigationCase& c : cases) {
        for (KeyCode key : c.keys) {
            EditorState s;
            s.level = c.from.level;
            s.monster = c.from.monster;
            editor_navigate(&s, key);
            EXPECT_EQ(s.level, c.to.level) << "key " << key << " from " << +c.from.level << "/" << +c.from.monster;
            EXPECT_EQ(s.monster, c.to.monster) << "key " << key << " from " << +c.from.level << "/" << +c.from.monster;
        }
    }
}

// Every key from every valid position leads to a valid record.
TEST(EditorNavigate, KeepsTheRecordIndexValid) {
    std::vector<KeyCode> keys;
    for (const auto* group : {&UP, &DOWN, &RIGHT, &LEFT, &PGUP, &PGDN})
        keys.insert(keys.end(), group->begin(), group->end());
    std::set<int> reached;
    for (int index = 0; index < ENEMY_RECORD_COUNT; ++index) {
        for (KeyCode key : keys) {
            EditorState s;
            s.level = static_cast<uint8_t>(index / MONSTERS_PER_LEVEL);
            s.monster = static_cast<uint8_t>(index % MONSTERS_PER_LEVEL);
            editor_navigate(&s, key);
            const int next = enemy_file_record_index(s.level, s.monster);
            ASSERT_LT(s.level, LEVEL_COUNT);
            ASSERT_LT(s.monster, MONSTERS_PER_LEVEL);
            ASSERT_LT(next, ENEMY_RECORD_COUNT) << "from " << index << " key " << key;
            reached.insert(next);
        }
    }
    EXPECT_EQ(reached.size(), static_cast<size_t>(ENEMY_RECORD_COUNT));
}

TEST(EditorCommandKeys, AreExactlyTheMainScreensKeys) {
    const std::set<KeyCode> commands{KEY_ESC, '+',      '=',       '-',      '_',      '>',      '.',    '<',       ',',
                                     KEY_UP,  KEY_DOWN, KEY_RIGHT, KEY_LEFT, KEY_PGUP, KEY_PGDN, '1',    '2',       '3',
                                     '4',     '5',      '6',       '7',      'S',      's',      KEY_F1, KEY_CTRL_C};
    for (KeyCode key = 0; key < 0x200; ++key)
        EXPECT_EQ(editor_is_command_key(key), commands.count(key) == 1) << "key " << key;
}

class EditorRun : public EditorFixture {
protected:
    int run(const std::vector<const char*>& args = {}) { return run_editor(args); }

    // A DOS screen: a prompt on row 3 with the cursor after it, the rest blank.
    void dos_prompt() {
        screen_destroy(&g_screen, 0);
        uint8_t* page = pc_text_page(0);
        const char prompt[] = "C:\\GAMES\\VESK>";
        for (size_t i = 0; i + 1 < sizeof prompt; ++i) page[2 * (80 * 2 + i)] = static_cast<uint8_t>(prompt[i]);
        pc_video_set_cursor_position(0, 2, sizeof prompt - 1);
        screen_construct(&g_screen);
    }
};

// Keys that are not commands are dropped without a redraw.
TEST_F(EditorRun, DropsKeysThatAreNoCommand) {
    push({'A', KEY_F2, '8', '0', KEY_HOME, KEY_ENTER, '+'});
    uint8_t* page = pc_text_page(0);
    page[0] = 'Z';
    EXPECT_EQ(editor_wait_command_key(), '+');
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(page[0], 'Z');
}

// Pasted text (characters with scan code 0) runs no command; a key pressed after it does.
TEST_F(EditorRun, DropsPastedCharacters) {
    for (char c : std::string("1S+\x1b\x03")) console.push_key(PcKeystroke{static_cast<uint8_t>(c), 0});
    push({'>'});
    EXPECT_EQ(editor_wait_command_key(), '>');
    EXPECT_EQ(console.keys_left(), 0u);
}

TEST_F(EditorRun, CtrlCLeavesAsEscDoesAskingAfterAChange) {
    write_sample();
    push({KEY_CTRL_C});
    EXPECT_EQ(run({"-N"}), EXIT_NORMAL);
    EXPECT_EQ(console.keys_left(), 0u);

    EditorState state;
    ASSERT_EQ(start_editor(&state, {"-N"}), EDITOR_RUNNING);
    state.modified = true;
    push({KEY_CTRL_C, 'C'});  // the question, cancelled
    editor_step(&state);
    EXPECT_EQ(state.exit_answer, ExitAnswer::back);
    push({KEY_CTRL_C, 'N'});
    editor_step(&state);
    EXPECT_EQ(state.exit_answer, ExitAnswer::leave);
    EXPECT_EQ(editor_finish(&state), EXIT_NORMAL);
}

// A table handed in from outside (the web page's import) is taken only while the main screen
// waits for a command key; it is then shown at once and saved as an edit is.
TEST_F(EditorRun, TakesATableFromOutsideOnlyAtTheMainScreensWait) {
    write_sample();
    EditorState state;
    ASSERT_EQ(start_editor(&state, {"-N"}), EDITOR_RUNNING);
    auto table = std::make_unique<EnemyTable>(state.table);
    const auto loaded = std::make_unique<EnemyTable>(state.table);
    EXPECT_EQ(std::memcmp(state.opened.data(), loaded->data(), sizeof(EnemyTable)), 0) << "the table as opened";
    enemy_file_store_text(&(*table)[0], EnemyTextField::name, "Imported Eel");
    EXPECT_FALSE(editor_take_table(&state, *table)) << "before the main screen waits";
    EXPECT_FALSE(state.modified);

    // The wait, which the empty script ends by throwing, as the page's wait ends by giving
    // the browser its turn.
    EXPECT_THROW(editor_step(&state), ScriptExhausted);
    ASSERT_TRUE(state.waiting_for_command);
    console.clear_frames();
    EXPECT_TRUE(editor_take_table(&state, *table));
    EXPECT_TRUE(state.modified);
    ASSERT_FALSE(console.frames().empty()) << "shown at once";
    EXPECT_NE(frame_text(console.last_frame(), 0, 0, 80 * 25).find("Imported Eel"), std::string::npos);

    state.waiting_for_command = false;  // as a box over the main screen has it
    EXPECT_FALSE(editor_take_table(&state, state.table));

    push({KEY_ESC, 'Y'});
    editor_step(&state);
    ASSERT_EQ(state.exit_answer, ExitAnswer::save);
    editor_finish(&state);
    const Bytes saved = read_file();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saved[1]), saved[0]), "Imported Eel");
    EXPECT_EQ(std::memcmp(state.opened.data(), loaded->data(), sizeof(EnemyTable)), 0)
        << "the table as opened, kept through the save";
}

TEST_F(EditorRun, F1ShowsTheHelpBoxUntilAnyKeyAndChangesNothing) {
    write_sample();
    EditorState state;
    ASSERT_EQ(start_editor(&state, {"-N"}), EDITOR_RUNNING);
    push({KEY_F1});
    console.push_key(PcKeystroke{'x', 0});  // pasted: no key press, the box stays
    push({'q'});
    editor_step(&state);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_FALSE(box_is_open(&state.help_box));
    EXPECT_FALSE(editor_leaving(state));
    EXPECT_EQ(state.level, 0);
    EXPECT_EQ(state.monster, 0);
    // While it showed: its title on row 2, the cursor hidden.
    bool shown = false;
    for (const RecordedFrame& f : console.frames()) {
        std::string row;
        for (int c = 0; c < 80; ++c) row += static_cast<char>(f.frame.char_at(c, 1));
        if (row.find("[ Keys ]") != std::string::npos && !f.frame.cursor_visible()) shown = true;
    }
    EXPECT_TRUE(shown);
    editor_destroy_boxes(&state);
}

TEST_F(EditorRun, EscWithoutChangesEndsAtOnceWithoutWriting) {
    write_sample();
    const auto before = read_file();
    // Whole seconds, which every file system keeps exactly (NTFS counts in 100 ns).
    const auto old_time = std::chrono::floor<std::chrono::seconds>(std::filesystem::file_time_type::clock::now() -
                                                                   std::chrono::hours(48));
    std::filesystem::last_write_time(ENEMY_FILE_NAME, old_time);
    push({'1', KEY_ESC, '2', KEY_ESC, '7', KEY_ESC, '+', KEY_ESC});  // cancelled edits only
    EXPECT_EQ(run({"-N"}), EXIT_NORMAL);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(read_file(), before);
    EXPECT_EQ(std::filesystem::last_write_time(ENEMY_FILE_NAME), old_time);
}

// The fade at the start: the found screen dims one step per retrace, 63 steps for the
// power-on colours, and the screen is cleared while black and shown in its normal colours.
TEST_F(EditorRun, FadesTheFoundScreenToBlackAtTheStart) {
    write_sample();
    dos_prompt();
    const Frame found = pc_current_frame();
    push({KEY_ESC});
    EXPECT_EQ(run(), EXIT_NORMAL);
    const auto& frames = console.frames();
    size_t i = 0;
    while (i < frames.size() && frames[i].frame.cells == found.cells) ++i;
    ASSERT_GE(i, 63u);
    // The last 63 frames of the found screen are the fade, each a step darker.
    for (size_t k = 0; k < 63; ++k) {
        const Frame& f = frames[i - 63 + k].frame;
        EXPECT_EQ(f.colours[15], (Rgb{dac_to_8bit(63 - k), dac_to_8bit(63 - k), dac_to_8bit(63 - k)})) << "step " << k;
        EXPECT_EQ(f.colours[0], (Rgb{0, 0, 0}));
    }
    // Then the main screen in the colours the display had.
    ASSERT_LT(i, frames.size());
    EXPECT_EQ(frames[i].frame.colours, found.colours);
    EXPECT_NE(frames[i].frame.char_at(1, 0), 'C');
}

// The power-on screen shows nothing, as in a terminal at the start: the fade over it would look
// the same all through, so it is skipped, and the main screen comes (on the virtual clock) as
// soon as without effects, within one display refresh.
TEST_F(EditorRun, SkipsTheStartUpFadeOverAScreenThatShowsNothing) {
    write_sample();
    const Frame found = pc_current_frame();
    auto first_main_screen_ns = [&](const std::vector<const char*>& args) {
        console.clear_frames();
        const int64_t start = console.now_ns();
        push({KEY_ESC});
        EXPECT_EQ(run(args), EXIT_NORMAL);
        for (const RecordedFrame& f : console.frames())
            if (f.frame.char_at(1, 0) == 0xDA) return f.at_ns - start;
        ADD_FAILURE() << "no main screen";
        return int64_t{0};
    };
    const int64_t without_effects = first_main_screen_ns({"-N"});
    const int64_t with_effects = first_main_screen_ns({});
    EXPECT_LE(with_effects, without_effects + VGA_FRAME_PS / 1000);
    // No frame before the main screen was a step of a fade.
    for (const RecordedFrame& f : console.frames()) {
        if (f.frame.char_at(1, 0) == 0xDA) break;
        EXPECT_EQ(f.frame.colours, found.colours);
    }
}

TEST_F(EditorRun, FadesOnlyWithTheEffectsOn) {
    write_sample();
    const Frame found = pc_current_frame();
    push({KEY_ESC});
    EXPECT_EQ(run({"/n"}), EXIT_NORMAL);
    for (const RecordedFrame& f : console.frames()) EXPECT_EQ(f.frame.colours, found.colours);
}

TEST_F(EditorRun, ClearsTheScreenAtTheEndBehindAFade) {
    write_sample();
    push({KEY_ESC});
    EXPECT_EQ(run(), EXIT_NORMAL);
    const Frame last = pc_current_frame();
    for (int row = 0; row < 25; ++row)
        for (int c = 0; c < 80; ++c) {
            ASSERT_EQ(last.char_at(c, row), ' ');
            ASSERT_EQ(last.attr_at(c, row), 0x07);
        }
    EXPECT_EQ(last.colours, console.frames().front().frame.colours);
    // The main screen fades out: a frame of it with its white at one step from black.
    bool dimmed_main_screen = false;
    for (const RecordedFrame& f : console.frames())
        if (f.frame.char_at(1, 0) == 0xDA &&
            f.frame.colours[15] == (Rgb{dac_to_8bit(1), dac_to_8bit(1), dac_to_8bit(1)}))
            dimmed_main_screen = true;
    EXPECT_TRUE(dimmed_main_screen);
}

TEST_F(EditorRun, MissingFileShowsErrorTenWhereTheCursorWasAndEndsWithOne) {
    dos_prompt();
    const Frame found = pc_current_frame();
    EXPECT_EQ(run(), EXIT_NORMAL);
    const Frame last = pc_current_frame();
    EXPECT_EQ(page_text(0, 3, 80), padded("\xFE ERROR #0010: Unable to Open VESK Enemy Data File (VENEMY.DAT)..."));
    for (int row : {0, 1, 2, 5, 10, 24})
        EXPECT_EQ(std::memcmp(&last.cells[160 * row], &found.cells[160 * row], 160), 0) << row;
    for (const RecordedFrame& f : console.frames()) EXPECT_EQ(f.frame.colours, found.colours);
    EXPECT_EQ(last.cursor_start, found.cursor_start);
    EXPECT_EQ(last.cursor_end, found.cursor_end);
    EXPECT_FALSE(std::filesystem::exists(ENEMY_FILE_NAME));
}

TEST_F(EditorRun, ShortFileShowsErrorFifteenOnTheClearedScreenAndEndsWithSix) {
    for (size_t size : {size_t{ENEMY_FILE_BYTES - 1}, size_t{0}, size_t{ENEMY_RECORD_SIZE}}) {
        SCOPED_TRACE(size);
        auto bytes = sample_image();
        bytes.resize(size);
        write_file(bytes);
        dos_prompt();
        EXPECT_EQ(run({"-N"}), EXIT_INCOMPLETE);
        EXPECT_EQ(page_text(0, 0, 80), padded(""));
        EXPECT_EQ(page_text(0, 1, 80),
                  padded("\xFE ERROR #0015: File Read Error, Unable to Load Entire File, File Corrupt..."));
        EXPECT_EQ(page_text(0, 2, 80), padded(""));
        const PcCursorInfo cursor = pc_video_read_cursor(0);
        EXPECT_EQ(cursor.start_line, 7);
        EXPECT_EQ(cursor.end_line, 8);
        EXPECT_EQ(read_file(), bytes);
    }
}

}  // namespace
}  // namespace editor_test
