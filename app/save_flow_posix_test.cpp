// The editor around the save: the start-up notice (a table that cannot be saved, one in use,
// a save undone), the question when the file on disk is no longer what was loaded, and a
// table that could not be written keeping its edits until it can be.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/editor_test_util.h"
#include "data/enemy_file_internal.h"

namespace editor_test {
namespace {

class SaveFlow : public EditorFixture {
protected:
    int run(const std::vector<const char*>& args = {"-N"}) { return run_editor(args); }
    // One accepted edit: the first monster's gold becomes 42.
    void edit_gold() {
        push({'3', KEY_CTRL_Y});
        type("42");
        push({KEY_ENTER});
    }
    // The text of the box's interior row (0-based `row`), columns 21 to 59 of the screen.
    static std::string interior(const Frame& f, int row) { return frame_text(f, 20, row, 39); }
    // The first frame that shows the start-up notice's key line.
    const Frame* notice_frame() const {
        for (const RecordedFrame& f : console.frames())
            if (frame_text(f.frame, 13, 11, 23) == "Press any key to go on.") return &f.frame;
        return nullptr;
    }
    const Bytes image = sample_image();
};

struct ChangedCase {
    const char* what;
    std::vector<KeyCode> keys;  // after Esc, Y
    bool overwritten;
};

TEST_F(SaveFlow, AFileChangedOnDiskIsSaidAndOnlyOverwrittenWhenTheOperatorSaysSo) {
    const ChangedCase cases[] = {
        {"L leaves without saving", {'L'}, false},
        {"Enter on the first highlight goes back", {KEY_ENTER, KEY_ESC, 'N'}, false},
        {"B goes back, then N", {'b', KEY_ESC, 'N'}, false},
        {"Esc goes back, then yes asks again, then O", {KEY_ESC, KEY_ESC, 'Y', 'O'}, true},
        {"Left to OVERWRITE, Enter", {KEY_LEFT, KEY_ENTER}, true},
        {"Tab from BACK to LEAVE, Space", {KEY_TAB, ' '}, false},
        {"Tab twice from BACK to OVERWRITE, Space", {KEY_TAB, KEY_TAB, ' '}, true},
    };
    for (const ChangedCase& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(image);
        EditorState state;
        ASSERT_EQ(start_editor(&state, {"-N"}), EDITOR_RUNNING);
        edit_gold();
        while (!state.modified) editor_step(&state);
        Bytes outside = image;  // another program changes a monster's strength in place
        put_number(outside, 50, STRENGTH_AT, 7777);
        write_file(outside);
        push({KEY_ESC, 'Y'});
        for (KeyCode k : c.keys) console.push_keycode(k);
        int status = EDITOR_RUNNING;
        while (status == EDITOR_RUNNING) {
            while (!editor_leaving(state)) editor_step(&state);
            status = editor_finish(&state);
        }
        EXPECT_EQ(status, EXIT_NORMAL);
        EXPECT_EQ(console.keys_left(), 0u);
        const Frame* asked = frame_showing(24, " Overwrite the file anyway");
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(interior(*asked, 8), " The file changed since it was loaded! ");
        EXPECT_EQ(interior(*asked, 10), "   \xB3 OVERWRITE \xB3 \xB3 BACK \xB3 \xB3 LEAVE \xB3    ");
        EXPECT_EQ(asked->attr_at(39, 10), 0x1A) << "BACK highlighted first";
        const Bytes now = read_file();
        EXPECT_EQ(get_number(now, 0, GOLD_AT), c.overwritten ? 42 : 0);
        EXPECT_EQ(get_number(now, 50, STRENGTH_AT), c.overwritten ? 151 : 7777);
        console.clear_frames();
    }
}

TEST_F(SaveFlow, AFileReplacedOnDiskIsSaidAndTheOtherFileIsNeverWritten) {
    write_file(image);
    EditorState state;
    ASSERT_EQ(start_editor(&state, {"-N"}), EDITOR_RUNNING);
    edit_gold();
    editor_step(&state);
    std::filesystem::rename(ENEMY_FILE_NAME, "loaded-table");
    Bytes other = image;
    put_number(other, 1, GOLD_AT, 99);
    write_file(other, "other-table");
    std::filesystem::create_symlink("other-table", ENEMY_FILE_NAME);
    push({KEY_ESC, 'Y', 'L'});
    while (!editor_leaving(state)) editor_step(&state);
    EXPECT_EQ(editor_finish(&state), EXIT_NORMAL);
    const Frame* asked = frame_showing(24, " Overwrite the file anyway");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(interior(*asked, 8), " The file was replaced by another one! ");
    EXPECT_EQ(read_file("other-table"), other);
    EXPECT_EQ(read_file("loaded-table"), image);
}

// The in-process stand-in for a read-only table: the first opens for writing are refused (the
// load's and the first save's), as if the file were made writable from outside after them.
int g_refused_opens = 0;
int refusing_open(const char* path, bool update, int* handle, EnemyFileFacts* facts) {
    if (update && g_refused_opens-- > 0) return EACCES;
    return ENEMY_FILE_SYSTEM_CALLS.open_table(path, update, handle, facts);
}

TEST_F(SaveFlow, AReadOnlyTableIsSaidAtTheStartAndSavesOnceMadeWritable) {
    write_file(image);
    EnemyFileOs os = ENEMY_FILE_SYSTEM_CALLS;
    os.open_table = refusing_open;
    g_refused_opens = 2;
    enemy_file_set_os(&os);
    struct RealCallsAfterwards {
        ~RealCallsAfterwards() { enemy_file_set_os(nullptr); }
    } real_calls_afterwards;
    EditorState state;
    push({'x'});  // the notice's key
    ASSERT_EQ(start_editor(&state, {"-N"}), EDITOR_RUNNING);
    const Frame* notice = notice_frame();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(frame_text(*notice, 13, 8, 44), "Changes cannot be saved: Permission denied. ");
    EXPECT_NE(frame_text(*notice, 0, 7, 80).find("[ VENEMY.DAT ]"), std::string::npos);

    edit_gold();
    push({KEY_ESC, 'Y', KEY_ENTER});
    while (!editor_leaving(state)) editor_step(&state);
    // The question is back after the failure, and the table writable now.
    push({'Y'});
    EXPECT_EQ(editor_finish(&state), EXIT_NORMAL);
    const Frame* failure = frame_showing(1, "\xFE ERROR #0010");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(frame_text(*failure, 0, 3, 80), padded("  The file could not be opened for writing: Permission denied."));
    EXPECT_EQ(get_number(read_file(), 0, GOLD_AT), 42);
    EXPECT_EQ(console.keys_left(), 0u);
}

TEST_F(SaveFlow, ASaveUndoneAtTheStartIsSaid) {
    write_file(image);
    // A save that died after its journal: the table part new. It was writing 0x55 over its
    // first 10,000 bytes and 0x66 further on; it got as far as the first.
    Bytes torn = image;
    std::fill(torn.begin(), torn.begin() + 10000, 0x55);
    Bytes written = torn;
    std::fill(written.begin() + 20000, written.begin() + 20100, 0x66);
    const EnemyFileIdentity identity = [] {
        struct stat st {};
        stat(ENEMY_FILE_NAME, &st);
        return EnemyFileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    }();
    const EnemyJournalHeader header = enemy_journal_header_for(identity, ENEMY_FILE_BYTES, written.data());
    const std::string journal = enemy_journal_encode(header, image.data(), written.data());
    write_file(Bytes(journal.begin(), journal.end()), std::string(ENEMY_FILE_NAME) + "-journal");
    write_file(torn);
    push({KEY_ESC, KEY_ESC});
    EXPECT_EQ(run(), EXIT_NORMAL);
    const Frame* notice = notice_frame();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(frame_text(*notice, 13, 8, 51), "A save that did not finish was undone at the start.");
    EXPECT_EQ(read_file(), image);
    EXPECT_FALSE(std::filesystem::exists(std::string(ENEMY_FILE_NAME) + "-journal"));
}

TEST_F(SaveFlow, ATableInUseByAnotherEditorIsSaidWithItsProcessNumber) {
    write_file(image);
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    std::fflush(nullptr);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {  // the other editor: holds the table until told
        EnemyFile file;
        const bool opened = !enemy_file_open(&file).failed();
        char c = opened ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    push({' ', KEY_ESC});
    EXPECT_EQ(run(), EXIT_NORMAL);
    (void)!write(done[1], &c, 1);
    waitpid(other, nullptr, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
    const Frame* notice = notice_frame();
    ASSERT_NE(notice, nullptr);
    const std::string said = "In use by another editor (process " + std::to_string(other) + ").";
    EXPECT_EQ(frame_text(*notice, 13, 8, static_cast<int>(said.size())), said);
}

}  // namespace
}  // namespace editor_test

namespace editor_test {
namespace {

// A journal that can lie neither beside the table (a folder in its place) nor in the state
// folder (others may write it): the failure names the state folder, its words wrapped over as
// many rows as they take, and the rest of the screen moves down under them.
TEST_F(SaveFlow, AStateFolderThatCannotBeUsedIsNamedOnTheScreen) {
    const TempDir state("editor-state");
    const std::string folder = state.path() + "/vesk-edit";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    struct StateHomeAfterwards {
        ~StateHomeAfterwards() { unsetenv("XDG_STATE_HOME"); }
    } state_home_afterwards;
    write_file(image);
    std::filesystem::create_directory(std::string(ENEMY_FILE_NAME) + "-journal");
    edit_gold();
    push({KEY_ESC, 'Y', ' ', 'N'});
    EXPECT_EQ(run(), EXIT_INCOMPLETE);
    const Frame* failure = frame_showing(1, "\xFE ERROR #0015");
    ASSERT_NE(failure, nullptr);
    const std::string said = "The journal cannot lie beside the table, and the state folder (" + folder +
                             ") is not this user's own and closed to others: no journal is written there.";
    // The rows from the fourth down to the table's state hold the words.
    int row = 3;
    while (row < 24 && frame_text(*failure, 0, row, 80) != padded("  The table was left as it was.")) ++row;
    ASSERT_LT(row, 24) << "no row says what the table holds";
    EXPECT_GT(row, 4) << "the words fit one row: nothing was wrapped";
    std::string shown;
    for (int r = 3; r < row; ++r) {
        std::string text = frame_text(*failure, 2, r, 78);
        EXPECT_EQ(frame_text(*failure, 0, r, 2), "  ");
        text.erase(text.find_last_not_of(' ') + 1);
        shown += (shown.empty() ? "" : " ") + text;
    }
    EXPECT_EQ(shown, said);
    EXPECT_EQ(frame_text(*failure, 0, row + 2, 80), padded("  Your changes are kept. Press any key for the question."));
    EXPECT_EQ(read_file(), image);
}

}  // namespace
}  // namespace editor_test
