// The rollback journal: its format (whole only when every byte is right), and what an open
// does with one it finds: a whole journal of the table puts the old bytes back and goes, a
// torn one goes, one of another file stays; beside the table and in the state folder.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "app/enemy_file_internal.h"
#include "app/enemy_file_test_util.h"

namespace enemy_file_test {
namespace {

std::string as_string(const Bytes& b) { return {b.begin(), b.end()}; }

class EnemyFileJournal : public EnemyFileTest {
protected:
    // The table as it is now (the new one) and the journal of the old one, as a save that was
    // killed after syncing its journal and writing part of the table leaves them.
    void leave_dead_save(const std::string& journal, size_t old_size = ENEMY_FILE_BYTES) {
        old_image = monster_image(old_size);
        Bytes now = monster_image(ENEMY_FILE_BYTES + 9);
        for (size_t i = 0; i < 20000; ++i) now[i] = static_cast<uint8_t>(i);  // torn: part new
        write_file(now);
        write_journal_of(journal, old_image, identity());
    }
    EnemyFileIdentity identity() const {
        struct stat st {};
        stat(ENEMY_FILE_NAME, &st);
        return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    }
    static void write_journal_of(const std::string& path, const Bytes& old, EnemyFileIdentity id) {
        const EnemyJournalHeader header{id, static_cast<int64_t>(old.size()), 0,
                                        std::min<uint64_t>(old.size(), ENEMY_FILE_BYTES)};
        const std::string bytes = enemy_journal_encode(header, old.data());
        write_file(Bytes(bytes.begin(), bytes.end()), path);
    }
    std::string beside() const { return std::string(ENEMY_FILE_NAME) + "-journal"; }
    std::string in_state_folder() const { return enemy_journal_in_state_folder(identity()); }
    // The old table where the test's journal was made for it.
    Bytes expected_after_restore() const {
        Bytes now = read_file();
        Bytes expected = old_image;
        if (old_image.size() >= static_cast<size_t>(ENEMY_FILE_BYTES))
            expected.insert(expected.end(), now.begin() + static_cast<long>(old_image.size()), now.end());
        return expected;
    }

    Bytes old_image;
};

TEST_F(EnemyFileJournal, IsWholeOnlyWithEveryByteRight) {
    const Bytes old = monster_image();
    const EnemyJournalHeader header{{0x801, 123456789}, ENEMY_FILE_BYTES + 5, 0, ENEMY_FILE_BYTES};
    const std::string bytes = enemy_journal_encode(header, old.data());
    ASSERT_EQ(bytes.size(), JOURNAL_HEADER_BYTES + ENEMY_FILE_BYTES);
    EXPECT_EQ(bytes.substr(0, 8), "VESKJRNL");
    EnemyJournalHeader read;
    size_t data_at = 0;
    ASSERT_TRUE(enemy_journal_decode(bytes, &read, &data_at));
    EXPECT_EQ(read.identity, header.identity);
    EXPECT_EQ(read.table_size, header.table_size);
    EXPECT_EQ(read.length, header.length);
    EXPECT_EQ(bytes.substr(data_at), as_string(old));

    // Any byte wrong, or the file cut anywhere, and it is torn.
    for (size_t at : {size_t{0}, size_t{9}, size_t{20}, size_t{40}, size_t{57}, size_t{64}, size_t{20000}, bytes.size() - 1}) {
        std::string flipped = bytes;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x40);
        EXPECT_FALSE(enemy_journal_decode(flipped, &read, &data_at)) << "byte " << at;
    }
    for (size_t size : {size_t{0}, size_t{63}, size_t{64}, size_t{4096}, bytes.size() - 1})
        EXPECT_FALSE(enemy_journal_decode(bytes.substr(0, size), &read, &data_at)) << size << " bytes";
    EXPECT_FALSE(enemy_journal_decode(bytes + "x", &read, &data_at));
}

TEST_F(EnemyFileJournal, AWholeJournalPutsTheOldTableBackAtTheOpenAndGoes) {
    for (const bool state_folder : {false, true}) {
        SCOPED_TRACE(state_folder ? "in the state folder" : "beside the table");
        std::filesystem::remove(ENEMY_FILE_NAME);
        write_file(monster_image());
        if (state_folder) std::filesystem::create_directories(state_journals());
        const std::string journal = state_folder ? in_state_folder() : beside();
        leave_dead_save(journal);
        const Bytes expected = expected_after_restore();
        EnemyFile file;
        ASSERT_EQ(enemy_file_open(&file), EnemyFileError{});
        EXPECT_EQ(file.recovery.outcome, EnemyRecoveryOutcome::restored);
        EXPECT_EQ(file.recovery.journal, journal);
        EXPECT_EQ(read_file(), expected);
        EXPECT_FALSE(std::filesystem::exists(journal));
        auto table = std::make_unique<EnemyTable>();
        ASSERT_EQ(enemy_file_read_table(&file, table.get()), EnemyFileError{});
        EXPECT_EQ(table_bytes(*table), Bytes(expected.begin(), expected.begin() + ENEMY_FILE_BYTES));
    }
}

// A save over a file shorter than the table made it longer; the old size comes back.
TEST_F(EnemyFileJournal, AFileTheSaveMadeLongerIsCutBackToItsOldSize) {
    write_file(monster_image());
    leave_dead_save(beside(), 1000);
    EnemyRecovery r = enemy_file_recover(ENEMY_FILE_NAME);
    EXPECT_EQ(r.outcome, EnemyRecoveryOutcome::restored);
    EXPECT_EQ(read_file(), old_image);
}

TEST_F(EnemyFileJournal, ATornJournalIsRemovedAndTheTableLeftAlone) {
    const Bytes image = monster_image();
    write_file(image);
    write_journal_of(beside(), monster_image(), identity());
    Bytes torn = read_file(beside());
    torn.resize(30000);
    write_file(torn, beside());
    const EnemyRecovery r = enemy_file_recover(ENEMY_FILE_NAME);
    EXPECT_EQ(r.outcome, EnemyRecoveryOutcome::torn_removed);
    EXPECT_EQ(read_file(), image);
    EXPECT_FALSE(std::filesystem::exists(beside()));
    EXPECT_EQ(enemy_file_recover(ENEMY_FILE_NAME).outcome, EnemyRecoveryOutcome::nothing);
}

// The name stands for another file than the journal's: its bytes are not this table's.
TEST_F(EnemyFileJournal, AJournalOfAnotherFileIsLeftAndTheSaveJournalsInTheStateFolder) {
    const Bytes image = monster_image();
    write_file(image);
    const EnemyFileIdentity other{identity().device, identity().inode + 1};
    write_journal_of(beside(), monster_image(ENEMY_FILE_BYTES + 1), other);
    const Bytes journal = read_file(beside());
    EnemyFile file;
    ASSERT_EQ(enemy_file_open(&file), EnemyFileError{});
    EXPECT_EQ(file.recovery.outcome, EnemyRecoveryOutcome::nothing);
    EXPECT_TRUE(file.recovery.foreign_journal_left);
    EXPECT_EQ(read_file(), image);

    auto table = std::make_unique<EnemyTable>();
    ASSERT_EQ(enemy_file_read_table(&file, table.get()), EnemyFileError{});
    enemy_file_store_number(&(*table)[4], EnemyNumberField::gold, 31337);
    EXPECT_EQ(enemy_file_save(&file, table.get()), EnemyFileError{});
    EXPECT_EQ(get_number(read_file(), 4, GOLD_AT), 31337);
    EXPECT_EQ(read_file(beside()), journal);
    EXPECT_TRUE(std::filesystem::is_empty(state_journals()));
}

// Nobody may write the table: a whole journal cannot be put back, and a table that may be
// torn is not loaded.
TEST_F(EnemyFileJournal, AWholeJournalThatCannotBePutBackFailsTheOpen) {
    write_file(monster_image());
    ASSERT_EQ(chmod(ENEMY_FILE_NAME, 0644), 0);
    leave_dead_save(beside());
    ASSERT_EQ(chmod(beside().c_str(), 0644), 0);
    const Bytes torn = read_file();
    const int code = run_in_child(
        [] {
            const int probe = open(ENEMY_FILE_NAME, O_RDWR);
            if (probe >= 0) return CHILD_SKIP;
            EnemyFile file;
            const EnemyFileError e = enemy_file_open(&file);
            return e == EnemyFileError{ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::restore, EACCES} ? 0 : 1;
        },
        true);
    if (code == CHILD_SKIP) GTEST_SKIP() << "cannot run as a user that permission bits bind";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(), torn);
    EXPECT_TRUE(std::filesystem::exists(beside()));
}

// After su, XDG_STATE_HOME or HOME may still name the first user's folders, which this user
// cannot look into: no journal of this user's can be there, so the table opens.
TEST_F(EnemyFileJournal, AStateFolderThisUserCannotSearchHoldsNoJournalOfIts) {
    const Bytes image = monster_image();
    write_file(image);
    ASSERT_EQ(chmod(ENEMY_FILE_NAME, 0666), 0);
    ASSERT_EQ(chmod(".", 0777), 0);
    std::filesystem::create_directories(state_journals());
    ASSERT_EQ(chmod(state_journals().c_str(), 0700), 0);
    const int code = run_in_child(
        [this] {
            if (access(state_journals().c_str(), X_OK) == 0) return CHILD_SKIP;
            EnemyFile file;
            return enemy_file_open(&file) == EnemyFileError{} &&
                           file.recovery.outcome == EnemyRecoveryOutcome::nothing
                       ? 0
                       : 1;
        },
        true);
    if (code == CHILD_SKIP) GTEST_SKIP() << "cannot run as a user that permission bits bind";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(), image);
}

}  // namespace
}  // namespace enemy_file_test
