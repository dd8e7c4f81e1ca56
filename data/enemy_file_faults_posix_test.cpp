// The save when a system call fails: each call of the journal and of the table made to fail
// once through the data file layer's system call table. Every failure is error 15 (or 10 for
// the lock), is never reported as a success, leaves the file as it was and no journal behind;
// only when even putting the old bytes back fails does the journal stay, and the next open
// puts them back from it.
#include <cerrno>
#include <csignal>
#include <memory>
#include <string>

#include "data/enemy_file_faults_test_util.h"
#include "data/enemy_file_test_util.h"

namespace enemy_file_test {
namespace {

class EnemyFileFaults : public EnemyFileTest {
protected:
    void SetUp() override {
        EnemyFileTest::SetUp();
        write_file(image);
        ASSERT_FALSE(load(table.get(), &file).failed());
        for (EnemyRecord& r : *table) enemy_file_store_number(&r, EnemyNumberField::gold, 4242);
    }
    EnemyFileError save_failing(Call call) {
        g_faults = {call};
        enemy_file_set_os(&FAILING_OS);
        const EnemyFileError e = enemy_file_save(&file, table.get());
        enemy_file_set_os(nullptr);
        return e;
    }
    bool journal_beside() const { return std::filesystem::exists(std::string(ENEMY_FILE_NAME) + "-journal"); }

    const Bytes image = monster_image(ENEMY_FILE_BYTES + 64);
    std::unique_ptr<EnemyTable> table = std::make_unique<EnemyTable>();
    EnemyFile file;
};

struct FaultCase {
    Call call;
    EnemyFileError expected;
    const char* what;
};

TEST_F(EnemyFileFaults, EachFailedCallIsReportedAndLeavesTheOldFileAndNoJournal) {
    const FaultCase cases[] = {
        {Call::journal_write, data_error(EnemyFileOperation::journal, EIO), "journal write"},
        {Call::journal_sync, data_error(EnemyFileOperation::journal, EIO), "journal fsync"},
        {Call::folder_sync, data_error(EnemyFileOperation::folder_sync, EIO), "folder fsync"},
        {Call::table_write, data_error(EnemyFileOperation::write, EIO), "table write"},
        {Call::table_sync, data_error(EnemyFileOperation::sync, EIO), "table fsync"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(save_failing(c.call), c.expected);
        EXPECT_EQ(g_faults.failures, 1) << "never called";
        EXPECT_EQ(read_file(), image);
        EXPECT_FALSE(journal_beside());
        // The edits are still there: the next save writes them.
        write_file(image);
    }
    EXPECT_EQ(enemy_file_save(&file, table.get()), EnemyFileError{});
    EXPECT_EQ(get_number(read_file(), 77, GOLD_AT), 4242);
}

// Beside the table it cannot be made: the journal goes to the state folder, named by the
// table's identity, and is removed there after the save.
TEST_F(EnemyFileFaults, AJournalThatCannotLieBesideTheTableGoesToTheStateFolder) {
    g_faults = {Call::journal_create};
    struct Recorder {
        static int create(const char* path, unsigned permissions, int* handle) {
            created().push_back(path);
            return ::enemy_file_test::create_new(path, permissions, handle);
        }
        static std::vector<std::string>& created() {
            static std::vector<std::string> paths;
            return paths;
        }
    };
    EnemyFileOs os = FAILING_OS;
    os.create_new = Recorder::create;
    enemy_file_set_os(&os);
    EXPECT_EQ(enemy_file_save(&file, table.get()), EnemyFileError{});
    enemy_file_set_os(nullptr);
    ASSERT_EQ(Recorder::created().size(), 2u);
    EXPECT_EQ(Recorder::created()[0], std::string(ENEMY_FILE_NAME) + "-journal");
    char name[64];
    std::snprintf(name, sizeof name, "/%llx-%llx.journal", static_cast<unsigned long long>(file.identity.device),
                  static_cast<unsigned long long>(file.identity.inode));
    EXPECT_EQ(Recorder::created()[1], state_journals() + name);
    EXPECT_TRUE(std::filesystem::is_empty(state_journals()));
    EXPECT_EQ(get_number(read_file(), 3, GOLD_AT), 4242);
}

// The table part written and the old bytes not put back: reported as a failure that changed
// the file; the journal stays, and the next open puts the whole old table back from it.
TEST_F(EnemyFileFaults, WhenEvenThePuttingBackFailsTheJournalRestoresTheTableAtTheNextOpen) {
    EnemyFileError expected = data_error(EnemyFileOperation::write, EIO);
    expected.file_unchanged = false;
    EXPECT_EQ(save_failing(Call::every_table_write), expected);
    EXPECT_NE(read_file(), image);
    EXPECT_TRUE(journal_beside());

    EnemyFile again;
    ASSERT_EQ(enemy_file_open(&again), EnemyFileError{});
    EXPECT_EQ(again.recovery.outcome, EnemyRecoveryOutcome::restored);
    EXPECT_EQ(read_file(), image);
    EXPECT_FALSE(journal_beside());
}

// The table is saved and synced; what fails after that fails nothing. A journal that stays is
// inert: the next open removes it and keeps the new table.
TEST_F(EnemyFileFaults, AJournalThatCannotBeMarkedOrRemovedAfterTheSyncLeavesTheTableSaved) {
    const struct {
        Call call;
        bool stays;
        const char* what;
    } cases[] = {
        {Call::journal_mark, false, "the mark"},
        {Call::journal_remove, true, "the removal"},
        {Call::journal_finish, true, "the mark and the removal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(image);
        ASSERT_FALSE(load(table.get(), &file).failed());
        enemy_file_store_number(&(*table)[9], EnemyNumberField::gold, 999);
        EXPECT_EQ(save_failing(c.call), EnemyFileError{});
        const Bytes saved = read_file();
        EXPECT_EQ(get_number(saved, 9, GOLD_AT), 999);
        EXPECT_EQ(journal_beside(), c.stays);
        EXPECT_EQ(file.kept_journal.path.empty(), !c.stays);
        if (c.stays) {
            EXPECT_EQ(file.kept_journal.path, std::string(ENEMY_FILE_NAME) + "-journal");
            EXPECT_EQ(file.kept_journal.reason, EnemyJournalLeftReason::not_removed);
            EXPECT_EQ(file.kept_journal.system_error, EPERM);
        }
        // A second save, as after the operator's retry, does not undo the first one.
        enemy_file_store_number(&(*table)[10], EnemyNumberField::gold, 1000);
        EXPECT_EQ(enemy_file_save(&file, table.get()), EnemyFileError{});
        EXPECT_EQ(get_number(read_file(), 9, GOLD_AT), 999);
        EXPECT_EQ(get_number(read_file(), 10, GOLD_AT), 1000);
        EXPECT_FALSE(journal_beside());
        enemy_file_close(&file);
    }
}

// The same journal found by the next open, the program having ended after the save.
TEST_F(EnemyFileFaults, TheNextOpenRemovesAFinishedSavesJournalAndKeepsTheNewTable) {
    for (const Call call : {Call::journal_remove, Call::journal_finish}) {
        write_file(image);
        ASSERT_FALSE(load(table.get(), &file).failed());
        enemy_file_store_number(&(*table)[9], EnemyNumberField::gold, 999);
        EXPECT_EQ(save_failing(call), EnemyFileError{});
        enemy_file_close(&file);
        const Bytes saved = read_file();
        EnemyFile again;
        ASSERT_EQ(enemy_file_open(&again), EnemyFileError{});
        EXPECT_EQ(again.recovery.outcome, EnemyRecoveryOutcome::finished_removed);
        EXPECT_EQ(read_file(), saved);
        EXPECT_FALSE(journal_beside());
    }
}

// A signal that would end the program waits while the save writes, and takes effect after it.
int g_signals_seen = 0;
bool g_seen_during_write = false;
int write_raising_term(int handle, const void* data, size_t size, int64_t offset) {
    raise(SIGTERM);
    if (g_signals_seen > 0) g_seen_during_write = true;
    return real().write_at(handle, data, size, offset);
}

TEST_F(EnemyFileFaults, ASignalDuringTheSaveTakesEffectOnlyAfterIt) {
    struct sigaction counting {
    }, before{};
    counting.sa_handler = [](int) { ++g_signals_seen; };
    sigaction(SIGTERM, &counting, &before);
    EnemyFileOs os = ENEMY_FILE_SYSTEM_CALLS;
    os.write_at = write_raising_term;
    enemy_file_set_os(&os);
    const EnemyFileError e = enemy_file_save(&file, table.get());
    enemy_file_set_os(nullptr);
    sigaction(SIGTERM, &before, nullptr);
    EXPECT_EQ(e, EnemyFileError{});
    EXPECT_FALSE(g_seen_during_write);
    EXPECT_GE(g_signals_seen, 1);
    EXPECT_EQ(get_number(read_file(), 0, GOLD_AT), 4242);
}

}  // namespace
}  // namespace enemy_file_test
