// What lies at a journal's place is outside input: anyone who may write the folder may put it
// there. Whatever it is, unless it can only have come from a save of this table, the open
// neither puts it back nor removes it, says what it found, and goes on; the save then journals
// in the state folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "data/enemy_file_journal_test_util.h"

namespace enemy_file_test {
namespace {

// open_journal as the system's, but every file it opens owned by user 4242.
int open_journal_of_another_user(const char* path, int* handle, EnemyFileFacts* facts) {
    const int error = ENEMY_FILE_SYSTEM_CALLS.open_journal(path, handle, facts);
    facts->owner = 4242;
    return error;
}

class EnemyFileJournalTrust : public EnemyFileJournal {
protected:
    // A whole journal of this table's unfinished save at `path`, which would put back `old`.
    void plant_whole_journal(const std::string& path) { write_journal_of(path, planted_old, identity()); }
    // The open finds `reason` at the journal's place beside the table, acts on nothing, and the
    // save goes on with its journal in the state folder.
    void expect_left(EnemyJournalLeftReason reason, const std::string& where = beside()) {
        EnemyFileFacts before;
        ASSERT_EQ(ENEMY_FILE_SYSTEM_CALLS.link_facts(where.c_str(), &before), 0);
        const bool plain = before.regular() && before.size < (1 << 20);
        const Bytes contents = plain ? read_file(where) : Bytes{};
        EnemyFile file;
        ASSERT_EQ(enemy_file_open(&file), EnemyFileError{});
        EXPECT_EQ(file.recovery.outcome, EnemyRecoveryOutcome::nothing);
        ASSERT_EQ(file.recovery.left.size(), 1u);
        EXPECT_EQ(file.recovery.left[0].reason, reason);
        EXPECT_EQ(file.recovery.left[0].path, where);
        EXPECT_EQ(read_file(), table) << "the table was changed";
        if (table.size() >= static_cast<size_t>(ENEMY_FILE_BYTES)) expect_a_save_journals_in_the_state_folder(&file);
        EnemyFileFacts after;
        ASSERT_EQ(ENEMY_FILE_SYSTEM_CALLS.link_facts(where.c_str(), &after), 0) << "it was removed";
        EXPECT_EQ(after.inode, before.inode);
        if (plain) {
            EXPECT_EQ(read_file(where), contents);
        }
    }

    void SetUp() override {
        EnemyFileJournal::SetUp();
        table = monster_image();
        write_file(table);
        planted_old = Bytes(ENEMY_FILE_BYTES, 0);  // a rollback to this would wipe every monster
    }

    Bytes table, planted_old;
};

struct PlantCase {
    const char* what;
    EnemyJournalLeftReason reason;
    std::function<void()> plant;
};

TEST_F(EnemyFileJournalTrust, NothingButASaveOfThisTablesOwnJournalIsActedOn) {
    using R = EnemyJournalLeftReason;
    const std::string journal = beside();
    const PlantCase cases[] = {
        {"a symbolic link to a whole journal", R::symlink,
         [&] {
             plant_whole_journal("elsewhere");
             ASSERT_EQ(symlink("elsewhere", journal.c_str()), 0);
         }},
        {"a dangling symbolic link", R::symlink, [&] { ASSERT_EQ(symlink("/nonexistent/x", journal.c_str()), 0); }},
        {"a FIFO", R::not_regular, [&] { ASSERT_EQ(mkfifo(journal.c_str(), 0600), 0); }},
        {"a folder", R::folder, [&] { ASSERT_EQ(mkdir(journal.c_str(), 0700), 0); }},
        {"a journal the group may write", R::others_may_write,
         [&] {
             plant_whole_journal(journal);
             ASSERT_EQ(chmod(journal.c_str(), 0620), 0);
         }},
        {"a journal anyone may write", R::others_may_write,
         [&] {
             plant_whole_journal(journal);
             ASSERT_EQ(chmod(journal.c_str(), 0602), 0);
         }},
        {"a journal with a second name", R::linked,
         [&] {
             plant_whole_journal(journal);
             ASSERT_EQ(link(journal.c_str(), "second-name"), 0);
         }},
        {"a journal of another user", R::other_owner,
         [&] {
             plant_whole_journal(journal);
             static EnemyFileOs os = ENEMY_FILE_SYSTEM_CALLS;
             os.open_journal = open_journal_of_another_user;
             enemy_file_set_os(&os);
         }},
        {"a text file", R::not_a_journal, [&] { write_file(Bytes(5000, 'a'), journal); }},
        {"a file of 1 GiB", R::not_a_journal,
         [&] {
             write_file(Bytes(100, 'a'), journal);
             ASSERT_EQ(truncate(journal.c_str(), off_t{1} << 30), 0);
         }},
        {"a whole journal for an old size above the table while the table is 31,309 bytes and more", R::inconsistent,
         [&] {
             write_journal_of(journal, monster_image(1000), identity());
             write_file(monster_image(ENEMY_FILE_BYTES + 9));
             table = read_file();
         }},
        {"a whole journal that would write more than the table holds now", R::inconsistent,
         [&] {
             write_journal_of(journal, monster_image(), identity());
             write_file(monster_image(20000));
             table = read_file();
         }},
        {"a whole journal of fewer bytes than its old size", R::inconsistent,
         [&] {
             const Bytes old = monster_image();
             const std::string bytes =
                 enemy_journal_encode({JOURNAL_VERSION, identity(), ENEMY_FILE_BYTES, 0, 100}, old.data(), old.data());
             write_file(Bytes(bytes.begin(), bytes.end()), journal);
             chmod(journal.c_str(), 0600);
         }},
    };
    for (const PlantCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        expect_left(c.reason);
        enemy_file_set_os(nullptr);
        std::filesystem::remove_all(journal);
        std::filesystem::remove_all("elsewhere");
        std::filesystem::remove_all("second-name");
        write_file(table = monster_image());
    }
}

// A planted journal in a state folder that others may write is not put back either.
TEST_F(EnemyFileJournalTrust, AJournalInAStateFolderOpenToOthersIsLeft) {
    std::filesystem::create_directories(state_journals());
    plant_whole_journal(in_state_folder());
    ASSERT_EQ(chmod(state_journals().c_str(), 0777), 0);
    EnemyFile file;
    ASSERT_EQ(enemy_file_open(&file), EnemyFileError{});
    EXPECT_EQ(file.recovery.outcome, EnemyRecoveryOutcome::nothing);
    ASSERT_EQ(file.recovery.left.size(), 1u);
    EXPECT_EQ(file.recovery.left[0].reason, EnemyJournalLeftReason::unsafe_folder);
    EXPECT_EQ(read_file(), table);
    EXPECT_TRUE(std::filesystem::exists(in_state_folder()));
}

// Only "not there" means no journal: any other failure to look fails the open, and says so.
TEST_F(EnemyFileJournalTrust, AJournalThatCannotBeLookedAtFailsTheOpenWithItsReason) {
    plant_whole_journal(beside());
    EnemyFileOs os = ENEMY_FILE_SYSTEM_CALLS;
    os.open_journal = [](const char*, int* handle, EnemyFileFacts*) {
        *handle = -1;
        return EMFILE;
    };
    enemy_file_set_os(&os);
    EnemyFile file;
    EXPECT_EQ(enemy_file_open(&file),
              (EnemyFileError{ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::journal_read, EMFILE}));
    EXPECT_EQ(file.recovery.journal, beside());
    enemy_file_set_os(nullptr);
    EXPECT_EQ(read_file(), table);
    EXPECT_TRUE(std::filesystem::exists(beside()));
}

// The same journal, our own, is put back: the checks above refuse only what they should. Its
// save was killed as it wrote: the table holds the first pages of what it was writing.
TEST_F(EnemyFileJournalTrust, TheOwnersOwnJournalIsPutBack) {
    write_journal_of(beside(), planted_old, identity(), table);
    Bytes torn = planted_old;
    std::copy_n(table.begin(), 16384, torn.begin());
    write_file(torn);
    EnemyFile file;
    ASSERT_EQ(enemy_file_open(&file), EnemyFileError{});
    EXPECT_EQ(file.recovery.outcome, EnemyRecoveryOutcome::restored);
    EXPECT_EQ(read_file(), planted_old);
}

}  // namespace
}  // namespace enemy_file_test
