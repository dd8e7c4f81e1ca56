// The save of a table named on the command line, end to end: its journal beside that file, not
// in the working folder; the saved line naming it as given; after a failed save and a no, the
// last failure's reason on standard error and its status; the question about a file changed on
// disk not answered by a paste.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/enemy_file.h"
#include "data/enemy_file_internal.h"
#include "testing/other_user_posix.h"
#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/strace_attached.h"

namespace {

struct NamedTable {
    const char* name;
    const char* table;     // in the folder, beside a VENEMY.DAT of its own
    const char* argument;  // what names it
};

const NamedTable NAMED_TABLES[] = {
    {"Folder", "game/VENEMY.DAT", "game"},
    {"File", "game/monsters.dat", "game/monsters.dat"},
};

class TableNamedByPath : public testing::TestWithParam<NamedTable> {
protected:
    std::string text_of(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    TableFolder folder_;
};

// The journal's creation and removal, as strace saw them, name the table's path as given with
// "-journal"; the working folder's own VENEMY.DAT is never touched.
TEST_P(TableNamedByPath, JournalsBesideThatFileAndSaysSavedWithItsPath) {
    const NamedTable& c = GetParam();
    const std::string table = folder_.path() + "/" + c.table;
    std::filesystem::create_directories(std::filesystem::path(table).parent_path());
    write_file(table, old_table_bytes());
    EditorRunOptions options;
    options.arguments = {"-N", c.argument};
    EditorRun run(folder_, options);
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    ASSERT_TRUE(ok(run.edit_gold(42)));
    ASSERT_TRUE(ok(run.open_exit_question()));
    const std::string log = folder_.state() + "/trace.log";
    ExitStatus status;
    {
        StraceAttached strace(run.pid(), {"-e", "trace=openat,unlink,unlinkat"}, log);
        ASSERT_TRUE(strace.attached());
        run.send("y");
        ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    }
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    EXPECT_TRUE(run.session().screen().contains(std::string("vesk-edit: saved ") + c.table)) << run.session().dump();
    EXPECT_EQ(read_file(table), new_table_bytes());
    EXPECT_EQ(read_file(folder_.table()), old_table_bytes());
    EXPECT_FALSE(std::filesystem::exists(table + "-journal"));
    EXPECT_TRUE(folder_.no_journal());
    const std::string trace = text_of(log);
    const std::string journal = std::string("\"") + c.table + "-journal\"";
    EXPECT_NE(trace.find(journal + ", O_WRONLY|O_CREAT|O_EXCL"), std::string::npos) << trace;
    EXPECT_NE(trace.find("unlink(" + journal), std::string::npos) << trace;
    run.expect_terminal_restored();
}

// A save that died part way left a whole journal beside the named file: the start puts the
// old table back from it, and the notice says so under the table's name.
TEST_P(TableNamedByPath, PutsBackAJournalBesideThatFileAtTheStart) {
    const NamedTable& c = GetParam();
    const std::string table = folder_.path() + "/" + c.table;
    std::filesystem::create_directories(std::filesystem::path(table).parent_path());
    // The save was writing the new table and one more change at the end; it got as far as the
    // first block.
    write_file(table, new_table_bytes());
    std::string written = new_table_bytes();
    written[ENEMY_FILE_BYTES - 1] ^= 0x20;
    struct stat st {};
    ASSERT_EQ(stat(table.c_str(), &st), 0);
    const std::string old = old_table_bytes();
    const auto* written_bytes = reinterpret_cast<const uint8_t*>(written.data());
    const EnemyJournalHeader header =
        enemy_journal_header_for(EnemyFileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)},
                                 ENEMY_FILE_BYTES, written_bytes);
    write_file(table + "-journal",
               enemy_journal_encode(header, reinterpret_cast<const uint8_t*>(old.data()), written_bytes));
    EditorRunOptions options;
    options.arguments = {"-N", c.argument};
    EditorRun run(folder_, options);
    ASSERT_TRUE(ok(run.wait_row(8, "A save that did not finish was undone at the start.")));
    EXPECT_NE(run.view().row_text(7).find(std::string("[ ") + c.table + " ]"), std::string::npos)
        << run.view().row_text(7);
    EXPECT_EQ(read_file(table), old);
    EXPECT_FALSE(std::filesystem::exists(table + "-journal"));
    run.send(" ");
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    run.send("\x1b");
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
}

INSTANTIATE_TEST_SUITE_P(Named, TableNamedByPath, testing::ValuesIn(NAMED_TABLES),
                         [](const testing::TestParamInfo<NamedTable>& info) { return std::string(info.param.name); });

struct FailedSaveCase {
    const char* name;
    bool read_only;            // as another user who may only read the table (needs root)
    const char* shell_before;  // a limit set before the editor starts
    const char* err_line;
    int status;
};

const FailedSaveCase FAILED_SAVES[] = {
    {"ReadOnly", true, "", "vesk-edit: VENEMY.DAT: not saved: the file could not be opened for writing", 1},
    {"FileSizeLimit", false, "trap - XFSZ; ulimit -f 10",
     "vesk-edit: VENEMY.DAT: not saved: the journal could not be written", 6},
};

class FailedSaveThenNo : public testing::TestWithParam<FailedSaveCase> {};

// The failure's screen, a key, then N at the question: the reason of the last failed save on
// standard error once the terminal is given back, and that failure's exit status.
TEST_P(FailedSaveThenNo, SaysWhyTheTableWasNotSavedWithThatFailuresStatus) {
    const FailedSaveCase& c = GetParam();
    std::string why_not;
    if (c.read_only && copy_for_other_user(VESK_EDIT, &why_not).empty()) GTEST_SKIP() << why_not;
    TableFolder folder;
    EditorRunOptions options;
    if (c.read_only) options.run_as = RunAs::other_user;
    options.shell_before = c.shell_before;
    if (c.read_only) chmod(folder.table().c_str(), 0644);
    EditorRun run(folder, options);
    if (c.read_only) {
        ASSERT_TRUE(ok(run.wait_notice_then_main_screen()));
    } else {
        ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    }
    ExitStatus status;
    ASSERT_TRUE(ok(run.edit_gold_and_save(42, &status)));  // a key at the failure, then N
    EXPECT_TRUE(status.exited && status.code == c.status) << describe(status);
    const VtermScreen& screen = run.session().screen();
    EXPECT_TRUE(screen.contains(c.err_line)) << run.session().dump();
    EXPECT_FALSE(screen.contains("vesk-edit: saved")) << run.session().dump();
    EXPECT_EQ(read_file(folder.table()), old_table_bytes());
    run.expect_terminal_restored();
}

INSTANTIATE_TEST_SUITE_P(Causes, FailedSaveThenNo, testing::ValuesIn(FAILED_SAVES),
                         [](const testing::TestParamInfo<FailedSaveCase>& info) {
                             return std::string(info.param.name);
                         });

// A paste at the question about a file changed on disk (O, Enter, L: each an answer when typed)
// answers nothing; a typed L then leaves without writing.
TEST(ChangedOnDisk, TheQuestionIgnoresAPaste) {
    TableFolder folder;
    EditorRun run(folder);
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    ASSERT_TRUE(ok(run.edit_gold(42)));
    std::string outside = old_table_bytes();  // another program changes a name in place
    outside[1] = 'Q';
    write_file(folder.table(), outside);
    ASSERT_TRUE(ok(run.open_exit_question()));
    run.send("y");
    ASSERT_TRUE(ok(run.wait_row(8, "The file changed since it was loaded!")));
    run.send("\x1b[200~O\rL o\x1b[201~");
    run.session().pump_for(300);
    EXPECT_NE(run.view().row_text(8).find("The file changed since it was loaded!"), std::string::npos)
        << run.session().dump();
    EXPECT_EQ(read_file(folder.table()), outside);
    run.send("l");
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    EXPECT_EQ(read_file(folder.table()), outside) << "never overwritten";
    EXPECT_FALSE(run.session().screen().contains("vesk-edit:")) << run.session().dump();
    run.expect_terminal_restored();
}

}  // namespace
