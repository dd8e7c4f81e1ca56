// The save of the real vesk-edit in pseudo-terminals: two editors on one table, a file-size
// limit with SIGXFSZ at its default, a read-only table made writable from outside, a signal
// during the save, every signal that ends the program giving the terminal back, and a FIFO in
// the table's place.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/enemy_file.h"
#include "testing/other_user_posix.h"
#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/strace_attached.h"

namespace {

std::string gold_of(const std::string& table, int record) {
    int32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<int32_t>(static_cast<uint8_t>(table[static_cast<size_t>(record * ENEMY_RECORD_SIZE + 65 + i)]))
             << (8 * i);
    return std::to_string(v);
}

struct SecondSaverCase {
    const char* what;
    std::string keys;    // the second editor's, at the changed-on-disk question
    const char* gold_0;  // what the file holds at the end (the second editor edits record 0)
    const char* gold_1;  // the first editor edits record 1
};

// Both editors edit; the first saves; the second is asked, and each answer does what it says.
TEST(TwoEditors, TheSecondIsToldAtTheStartAndAskedWhenItSavesSecond) {
    const SecondSaverCase cases[] = {
        {"overwrite", "o", "42", "255"},
        {"leave without saving", "l", "5", "77"},
        {"back, then no", "b", "5", "77"},
    };
    for (const SecondSaverCase& c : cases) {
        SCOPED_TRACE(c.what);
        TableFolder folder;
        EditorRun first(folder);
        ASSERT_TRUE(ok(first.wait_main_screen(1, 1)));
        EditorRun second(folder);
        ASSERT_TRUE(ok(second.wait_row(8, "In use by another editor (process " + std::to_string(first.pid()) + ").")));
        second.send(" ");
        ASSERT_TRUE(ok(second.wait_main_screen(1, 1)));
        ASSERT_TRUE(ok(second.edit_gold(42)));

        first.send(">");
        ASSERT_TRUE(ok(first.wait_main_screen(1, 2)));
        first.send(
            "3\x19"
            "77\r");
        ASSERT_TRUE(ok(first.wait_row(6, "[77]")));
        ASSERT_TRUE(ok(first.open_exit_question()));
        first.send("y");
        ExitStatus status;
        ASSERT_TRUE(ok(first.session().wait_exit(&status)));
        EXPECT_TRUE(status.exited && status.code == 1) << describe(status);

        ASSERT_TRUE(ok(second.open_exit_question()));
        second.send("y");
        ASSERT_TRUE(ok(second.wait_row(8, "The file changed since it was loaded!")));
        second.send(c.keys);
        if (c.keys == "b") {  // back on the main screen, the edit kept; then leave
            ASSERT_TRUE(ok(second.wait_main_screen(1, 1)));
            EXPECT_NE(second.view().row_text(6).find("[42]"), std::string::npos);
            ASSERT_TRUE(ok(second.open_exit_question()));
            second.send("n");
        }
        ASSERT_TRUE(ok(second.session().wait_exit(&status)));
        EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
        second.expect_terminal_restored();
        const std::string table = read_file(folder.table());
        EXPECT_EQ(gold_of(table, 0), c.gold_0);
        EXPECT_EQ(gold_of(table, 1), c.gold_1);
        EXPECT_TRUE(folder.no_journal());
    }
}

// ulimit -f 10, SIGXFSZ at its default: the save fails (its journal cannot be written), says
// so, keeps the file and the edits, and the terminal is given back.
TEST(FileSizeLimit, FailsTheSaveWithAnErrorAndKeepsTheFileAndTheEdits) {
    TableFolder folder;
    EditorRunOptions limited;
    limited.shell_before = "trap - XFSZ; ulimit -f 10";
    EditorRun run(folder, limited);
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    ASSERT_TRUE(ok(run.edit_gold(42)));
    ASSERT_TRUE(ok(run.open_exit_question()));
    run.send("y");
    ASSERT_TRUE(ok(run.wait_row(1, "ERROR #0015: File Write Error, Unable to Save Entire File, File Corrupt")));
    EXPECT_EQ(run.view().row_text(3), "  The journal could not be written: File too large.");
    EXPECT_EQ(run.view().row_text(4), "  The table was left as it was.");
    run.send(" ");
    ASSERT_TRUE(ok(run.wait_row(7, "Do you want to save your changes?")));
    EXPECT_NE(run.view().row_text(6).find("[42]"), std::string::npos) << "the edit is kept";
    run.send("n");
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 6) << describe(status);
    run.expect_terminal_restored();
    EXPECT_EQ(read_file(folder.table()), old_table_bytes());
    EXPECT_TRUE(folder.no_journal());
}

// As a user that may read but not write the table: said at the start; yes fails and keeps the
// edits; the file made writable from outside, yes again saves (the journal in the state
// folder, as the table's folder is not the user's).
TEST(ReadOnlyTable, IsSaidAtTheStartAndSavesOnceMadeWritable) {
    std::string why_not;
    if (copy_for_other_user(VESK_EDIT, &why_not).empty()) GTEST_SKIP() << why_not;
    TableFolder folder;
    chmod(folder.table().c_str(), 0644);
    EditorRunOptions other_user;
    other_user.run_as = RunAs::other_user;
    EditorRun run(folder, other_user);
    ASSERT_TRUE(ok(run.wait_row(8, "Changes cannot be saved: Permission denied.")));
    run.send(" ");
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    ASSERT_TRUE(ok(run.edit_gold(42)));
    ASSERT_TRUE(ok(run.open_exit_question()));
    run.send("y");
    ASSERT_TRUE(ok(run.wait_row(1, "ERROR #0010: Unable to Open VESK Enemy Data File (VENEMY.DAT)")));
    EXPECT_EQ(run.view().row_text(3), "  The file could not be opened for writing: Permission denied.");
    EXPECT_EQ(read_file(folder.table()), old_table_bytes());
    chmod(folder.table().c_str(), 0666);
    run.send(" ");
    ASSERT_TRUE(ok(run.wait_row(7, "Do you want to save your changes?")));
    run.send("y");
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    run.expect_terminal_restored();
    EXPECT_EQ(read_file(folder.table()), new_table_bytes());
    EXPECT_TRUE(folder.no_journal());
}

// SIGTERM arrives while the table is written: the save finishes, then the signal ends the
// program with the terminal given back.
TEST(SignalDuringTheSave, LetsTheSaveFinishThenEndsTheProgram) {
    TableFolder folder;
    EditorRun run(folder);
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    ASSERT_TRUE(ok(run.edit_gold(42)));
    ASSERT_TRUE(ok(run.open_exit_question()));
    ExitStatus status;
    {
        // The second pwrite of the run is the table's: the first is its journal's.
        StraceAttached strace(run.pid(), {"-e", "trace=pwrite64", "-e", "inject=pwrite64:signal=TERM:when=2"},
                              "/dev/null");
        ASSERT_TRUE(strace.attached());
        run.send("y");
        ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    }
    EXPECT_TRUE(status.signalled && status.signal == SIGTERM) << describe(status);
    run.expect_terminal_restored();
    EXPECT_EQ(read_file(folder.table()), new_table_bytes());
    EXPECT_TRUE(folder.no_journal());
}

// Every signal whose default action ends the program ends it so, with the terminal as found.
TEST(FatalSignals, EachGivesTheTerminalBackBeforeItEndsTheProgram) {
    const int signals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU,   SIGXFSZ, SIGVTALRM,
                           SIGPROF, SIGSYS,  SIGTRAP, SIGPWR,  SIGSTKFLT, SIGIO,   SIGRTMIN + 2};
    for (int sig : signals) {
        SCOPED_TRACE(strsignal(sig));
        TableFolder folder;
        EditorRun run(folder);
        ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
        run.session().process().signal(sig);
        ExitStatus status;
        ASSERT_TRUE(ok(run.session().wait_exit(&status)));
        EXPECT_TRUE(status.signalled && status.signal == sig) << describe(status);
        run.expect_terminal_restored();
    }
}

// A FIFO in the table's place would block an open for reading until a writer came.
TEST(FifoInTheTablesPlace, IsRefusedAtOnceWithError10) {
    TableFolder folder;
    std::filesystem::remove(folder.table());
    ASSERT_EQ(mkfifo(folder.table().c_str(), 0666), 0);
    EditorRun run(folder);
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    EXPECT_NE(run.session().screen().text(1, 0, 80).find("ERROR #0010"), std::string::npos) << run.session().dump();
    run.expect_terminal_restored();
}

}  // namespace
