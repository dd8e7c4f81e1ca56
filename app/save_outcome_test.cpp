// Where the save's questions meet the command line and the run's plain lines: what a run ends
// with after saves that failed, the start-up notice titled with the table as it was named, and
// the questions around the save answered by key presses only, never by pasted text.
#include <cerrno>
#include <filesystem>

#include "app/editor_test_util.h"

namespace editor_test {
namespace {

class SaveOutcome : public EditorFixture {
protected:
    // One accepted edit: the first monster's gold becomes 42.
    void edit_gold() {
        push({'3', KEY_CTRL_Y});
        type("42");
        push({KEY_ENTER});
    }
    // A character that came with no key of its own, as a terminal's paste brings it.
    void paste(const char* text) {
        for (const char* c = text; *c != '\0'; ++c) console.push_key(PcKeystroke{static_cast<uint8_t>(*c), 0});
    }
    int run(const std::vector<const char*>& args, EditorOutcome* outcome) {
        CommandLine line(args);
        return editor_run(line.argc(), line.argv(), outcome);
    }
    // The first frame's top edge of the start-up notice (row 8), or "" when none showed.
    std::string notice_top_edge() const {
        for (const RecordedFrame& f : console.frames())
            if (frame_text(f.frame, 13, 11, 23) == "Press any key to go on.") return frame_text(f.frame, 11, 7, 57);
        return "";
    }
    const Bytes image = sample_image();
};

// Stand-ins of the system: the first opens for writing refused (a read-only table), and the
// first writes failing on a full disk.
int g_refused_opens = 0;
int g_failed_writes = 0;
int refusing_open(const char* path, bool update, int* handle, EnemyFileFacts* facts) {
    if (update && g_refused_opens-- > 0) return EACCES;
    return ENEMY_FILE_SYSTEM_CALLS.open_table(path, update, handle, facts);
}
int failing_write(int handle, const void* data, size_t size, int64_t offset) {
    if (g_failed_writes-- > 0) return ENOSPC;
    return ENEMY_FILE_SYSTEM_CALLS.write_at(handle, data, size, offset);
}

class SystemStandIns {
public:
    SystemStandIns(int refused_opens, int failed_writes) {
        os_.open_table = refusing_open;
        os_.write_at = failing_write;
        g_refused_opens = refused_opens;
        g_failed_writes = failed_writes;
        enemy_file_set_os(&os_);
    }
    ~SystemStandIns() { enemy_file_set_os(nullptr); }
    SystemStandIns(const SystemStandIns&) = delete;
    SystemStandIns& operator=(const SystemStandIns&) = delete;

private:
    EnemyFileOs os_ = ENEMY_FILE_SYSTEM_CALLS;
};

struct FinalCase {
    const char* what;
    std::vector<KeyCode> keys;  // after Esc, Y and the failure's key
    int status;
    TableOutcome table;
    int gold;  // in the file at the end
};

// The first save fails on a full disk; what the operator does next decides what the run ends
// with: the last failure's status and reason when no save succeeded after it.
TEST_F(SaveOutcome, ARunEndsWithTheResultOfItsLastSave) {
    const FinalCase cases[] = {
        {"N at once", {'N'}, EXIT_INCOMPLETE, TableOutcome::save_failed, 0},
        {"back to the monsters, then N", {'C', KEY_ESC, 'N'}, EXIT_INCOMPLETE, TableOutcome::save_failed, 0},
        {"Y again, which saves", {'Y'}, EXIT_NORMAL, TableOutcome::saved, 42},
    };
    for (const FinalCase& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(image);
        SystemStandIns stand_ins(0, 1);
        edit_gold();
        push({KEY_ESC, 'Y'});
        paste("N");  // at the failure's key: no key press, so no answer to anything
        push({'x'});
        for (KeyCode k : c.keys) console.push_keycode(k);
        EditorOutcome outcome;
        EXPECT_EQ(run({"-N"}, &outcome), c.status);
        EXPECT_EQ(console.keys_left(), 0u);
        EXPECT_EQ(outcome.table, c.table);
        EXPECT_EQ(outcome.table_path, "VENEMY.DAT");
        if (c.table == TableOutcome::save_failed) {
            EXPECT_EQ(outcome.error.line, ENEMY_FILE_DATA_ERROR);
            EXPECT_EQ(outcome.error.system_error, ENOSPC);
        }
        EXPECT_EQ(get_number(read_file(), 0, GOLD_AT), c.gold);
        console.clear_frames();
    }
}

TEST_F(SaveOutcome, ALeaveAfterARefusedSaveEndsWithTheRefusal) {
    write_file(image);
    SystemStandIns stand_ins(10, 0);
    push({' '});  // the notice's key
    edit_gold();
    push({KEY_ESC, 'Y', 'x', 'N'});
    EditorOutcome outcome;
    EXPECT_EQ(run({"-N"}, &outcome), EXIT_NORMAL);
    EXPECT_EQ(outcome.table, TableOutcome::save_failed);
    EXPECT_EQ(outcome.error.line, ENEMY_FILE_OPEN_ERROR);
    EXPECT_EQ(outcome.error.system_error, EACCES);
    EXPECT_EQ(read_file(), image);
}

struct TitleCase {
    std::string table;     // where the table is written
    std::string argument;  // what names it on the command line ("" for none)
    std::string title;     // the notice's top edge shows it
};

TEST_F(SaveOutcome, TheStartUpNoticeNamesTheTableAsTheCommandLineDid) {
    const std::string long_folder(60, 'd');
    const TitleCase cases[] = {
        {"VENEMY.DAT", "", "[ VENEMY.DAT ]"},
        {"game/VENEMY.DAT", "game", "[ game/VENEMY.DAT ]"},
        {"game/my.dat", "game/my.dat", "[ game/my.dat ]"},
    // Colour codes and control bytes in the name show as '?': it is printed, not obeyed.
    // (Windows file names hold no control bytes.)
#ifndef _WIN32
        {"x@1F@y\x01.dat", "x@1F@y\x01.dat", "[ x?1F@y?.dat ]"},
#endif
        {"`3.dat", "`3.dat", "[ ?3.dat ]"},
        // A long one keeps its end: 48 cells of it.
        {long_folder + "/VENEMY.DAT", long_folder, "[ ..." + std::string(34, 'd') + "/VENEMY.DAT ]"},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.title);
        const std::filesystem::path folder = std::filesystem::path(c.table).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder);
        write_file(image, c.table);
        SystemStandIns stand_ins(1, 0);  // the load's open for writing: read-only
        push({' ', KEY_ESC});
        std::vector<const char*> args{"-N"};
        if (!c.argument.empty()) args.push_back(c.argument.c_str());
        EXPECT_EQ(run(args, nullptr), EXIT_NORMAL);
        const std::string edge = notice_top_edge();
        EXPECT_NE(edge.find(c.title), std::string::npos) << edge;
        console.clear_frames();
    }
}

// Pasted letters neither close the start-up notice nor answer the question about a file
// changed on disk; key presses do. Shift-Tab moves that question's highlight back.
TEST_F(SaveOutcome, TheNoticeAndTheChangedQuestionTakeKeyPressesOnly) {
    write_file(image);
    EditorState state;
    {
        SystemStandIns stand_ins(1, 0);
        paste("xO");
        push({' '});
        ASSERT_EQ(start_editor(&state, {"-N"}), EDITOR_RUNNING);
        EXPECT_EQ(console.keys_left(), 0u) << "the space closed the notice, not the paste";
        EXPECT_NE(notice_top_edge(), "");
    }
    edit_gold();
    while (!state.modified) editor_step(&state);
    Bytes outside = image;  // another program changes a monster's strength in place
    put_number(outside, 50, STRENGTH_AT, 7777);
    write_file(outside);
    push({KEY_ESC, 'Y'});
    paste("Oo\r ");
    push({KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_ENTER});  // from BACK past OVERWRITE to LEAVE
    while (!editor_leaving(state)) editor_step(&state);
    EXPECT_EQ(editor_finish(&state), EXIT_NORMAL);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(state.exit_answer, ExitAnswer::leave);
    EXPECT_EQ(read_file(), outside) << "never overwritten by a pasted O";
}

}  // namespace
}  // namespace editor_test
