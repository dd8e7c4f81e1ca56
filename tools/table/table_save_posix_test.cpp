// The import's write through the editor's save: in place, only over the file that was read
// and only while it holds what was read, and every failure said with the step that failed and
// what the table holds afterwards: a read-only table, a file-size limit, failing system calls.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>

#include "data/enemy_file_faults_test_util.h"
#include "platform/file_calls.h"
#include "tools/table/table_file.h"
#include "tools/table/table_test_util.h"

namespace {

using namespace table_test;

// Heads of the expected error lines, with the name "t" already in them; the tests append the step
// that failed and, for a write error, what the table holds.
constexpr const char* OPEN_ERROR = "ERROR #0010: Unable to Open VESK Enemy Data File (t): ";
constexpr const char* WRITE_ERROR = "ERROR #0015: File Write Error, Unable to Save Entire File, File Corrupt (t): ";

// Each test starts with odd_image() in "t", loaded for editing. The wanted result is kept twice
// with the same two edits: changed_ as the records given to the save, after_ as the file's bytes,
// including the 40 after the table.
class TableSaveTest : public TableFolderTest {
protected:
    void SetUp() override {
        TableFolderTest::SetUp();
        before_ = odd_image();
        write_file("t", before_);
        load();
        changed_ = std::make_unique<EnemyTable>(loaded_.table);
        enemy_file_store_number(&(*changed_)[3], EnemyNumberField::gold, 12345);
        enemy_file_store_number(&(*changed_)[130], EnemyNumberField::gold, 777);  // past any size limit
        after_ = before_;
        put_number(after_, 3, GOLD_AT, 12345);
        put_number(after_, 130, GOLD_AT, 777);
    }
    void TearDown() override {
        // Ends the use of FAILING_OS here too, so that its calls cannot reach a later test.
        enemy_file_set_os(nullptr);
        TableFolderTest::TearDown();
    }
    // A failed ASSERT_EQ returns from load() alone: the failure is recorded, but the calling test
    // runs on.
    void load() { ASSERT_EQ(table_file_load("t", &loaded_, EnemyOpenMode::edit).error, ENEMY_FILE_OK); }
    static bool journal_left() { return std::filesystem::exists("t-journal"); }

    Bytes before_, after_;
    TableFile loaded_;
    std::unique_ptr<EnemyTable> changed_;
};

TEST_F(TableSaveTest, WritesInPlaceAndKeepsTheBytesAfterTheTable) {
    struct stat st_before {
    }, st_after{};
    ASSERT_EQ(stat("t", &st_before), 0);
    const TableStatus status = table_file_save(&loaded_, *changed_);
    EXPECT_EQ(status.error, ENEMY_FILE_OK) << status.message;
    EXPECT_EQ(read_file("t"), after_);
    EXPECT_FALSE(journal_left());
    ASSERT_EQ(stat("t", &st_after), 0);
    EXPECT_EQ(st_after.st_ino, st_before.st_ino);
}

// One way to disturb "t" between load and save, and the end of the message the save must then
// give.
struct Interference {
    const char* name;
    std::function<void()> act;
    const char* why;
};

TEST_F(TableSaveTest, NeverWritesOverATableThatChangedOrWasReplaced) {
    const Interference cases[] = {
        {"changed in place",
         [] {
             Bytes now = read_file("t");
             now[100] ^= 1;
             write_file("t", now);
         },
         "the file changed since it was loaded; nothing was written"},
        {"renamed over",
         [] {
             write_file("u", read_file("t"));
             std::filesystem::rename("u", "t");
         },
         "the file was replaced by another one; nothing was written"},
        {"a symlink to another file",
         [] {
             write_file("other", read_file("t"));
             std::filesystem::remove("t");
             std::filesystem::create_symlink("other", "t");
         },
         "the file was replaced by another one; nothing was written"},
    };
    for (const Interference& c : cases) {
        std::filesystem::remove("t");
        std::filesystem::remove("other");
        write_file("t", before_);
        load();
        c.act();
        const Bytes target = read_file("t");
        const TableStatus status = table_file_save(&loaded_, *changed_);
        EXPECT_EQ(status.error, ENEMY_FILE_CHANGED) << c.name;
        EXPECT_EQ(status.message, std::string("the table t is not as it was read: ") + c.why) << c.name;
        EXPECT_EQ(table_status_exit(status), 2);
        EXPECT_EQ(read_file("t"), target) << c.name;
        EXPECT_FALSE(journal_left()) << c.name;
    }
}

TEST_F(TableSaveTest, AReadOnlyTableIsRefusedWithError10AndLeftAsItWas) {
    enemy_file_close(&loaded_.file);  // the child's own load must not find this process holding it
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(chmod("t", 0444), 0);
    const int code = run_in_child(
        [&] {
            if (access("t", W_OK) == 0) return CHILD_SKIP;  // permission bits do not bind this user
            if (table_file_load("t", &loaded_, EnemyOpenMode::edit).error != ENEMY_FILE_OK) return 98;
            const TableStatus status = table_file_save(&loaded_, *changed_);
            return status.message ==
                           OPEN_ERROR + std::string("the file could not be opened for writing: Permission denied")
                       ? table_status_exit(status)
                       : 99;
        },
        true);
    if (code == CHILD_SKIP) GTEST_SKIP() << "permission bits do not bind here";
    EXPECT_EQ(code, 1);
    EXPECT_EQ(read_file("t"), before_);
    EXPECT_FALSE(journal_left());
}

// A file-size limit below the table's size, SIGXFSZ at its default: the save ignores it while
// it runs, so the journal's write fails with EFBIG before the table is touched.
TEST_F(TableSaveTest, AFileSizeLimitFailsTheSaveBeforeTheTableIsTouched) {
    const int code = run_in_child(
        [&] {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{10240, 10240};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return CHILD_SKIP;
            const TableStatus status = table_file_save(&loaded_, *changed_);
            const std::string said = WRITE_ERROR + std::string(
                                                       "the journal could not be written: File too large; "
                                                       "the table was left as it was");
            return status.error == ENEMY_FILE_DATA_ERROR && status.message == said ? table_status_exit(status) : 99;
        },
        false);
    EXPECT_EQ(code, 6);
    EXPECT_EQ(read_file("t"), before_);
    EXPECT_FALSE(journal_left());
}

// ---- failing system calls, through the data file layer's table of them

using enemy_file_test::FAILING_OS;
using enemy_file_test::g_faults;
using Failing = enemy_file_test::Call;

struct FailureCase {
    Failing failing;
    std::string said;  // after the error line's head
    bool journal_stays;
};

TEST_F(TableSaveTest, AFailingSystemCallIsSaidWithWhatTheTableHoldsAfterIt) {
    const FailureCase cases[] = {
        {Failing::journal_write, "the journal could not be written: Input/output error; the table was left as it was",
         false},
        {Failing::table_write, "the table could not be written: Input/output error; the table was put back as it was",
         false},
        {Failing::table_sync,
         "the table could not be synced to the disk: Input/output error; the table was put back as it was", false},
        {Failing::every_table_write,
         "the table could not be written: Input/output error; the table may hold part of the new one: its journal "
         "puts the old one back at the next open",
         true},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.said);
        write_file("t", before_);
        load();
        g_faults = {c.failing};
        enemy_file_set_os(&FAILING_OS);
        const TableStatus status = table_file_save(&loaded_, *changed_);
        enemy_file_set_os(nullptr);
        EXPECT_EQ(status.message, WRITE_ERROR + c.said);
        EXPECT_EQ(table_status_exit(status), 6);
        EXPECT_EQ(journal_left(), c.journal_stays);
        if (!c.journal_stays) {
            EXPECT_EQ(read_file("t"), before_);
        }
        // The next open finds the old table, put back from the journal when one stayed.
        load();
        EXPECT_EQ(table_file_notes(loaded_).size(), c.journal_stays ? 1u : 0u);
        EXPECT_EQ(read_file("t"), before_);
        EXPECT_FALSE(journal_left());
    }
}

// The table written and synced, only its journal's removal failing: the import is done, and
// says what stays; the next open removes the journal without undoing the import.
TEST_F(TableSaveTest, AJournalThatCannotBeRemovedAfterTheSaveIsSaidAndNeverUndoesIt) {
    write_file("t", before_);
    load();
    g_faults = {Failing::journal_remove};
    g_faults.remove_error = EACCES;
    enemy_file_set_os(&FAILING_OS);
    const TableStatus status = table_file_save(&loaded_, *changed_);
    enemy_file_set_os(nullptr);
    EXPECT_EQ(status.error, ENEMY_FILE_OK) << status.message;
    EXPECT_EQ(table_file_save_note(loaded_),
              "t-journal: the table is saved, but the finished save's journal could not be removed (Permission "
              "denied); it is not put back, and the next start removes it");
    const Bytes saved = read_file("t");
    EXPECT_NE(saved, before_);
    EXPECT_TRUE(journal_left());
    load();
    EXPECT_EQ(table_file_notes(loaded_),
              std::vector<std::string>{"t-journal: the journal of a save that had finished was removed; the table is "
                                       "as that save left it"});
    EXPECT_EQ(read_file("t"), saved);
    EXPECT_FALSE(journal_left());
}

}  // namespace
