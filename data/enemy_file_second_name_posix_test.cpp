// A table by two names: a symbolic link or a hard link to it. A save through one name is
// killed, a later save through the other completes; whatever name opens the table next, the
// later save stays. And the owner's journal, moved away by another user after a killed save
// and moved back after the owner's next save, never undoes that save.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "data/enemy_file_journal_test_util.h"

namespace enemy_file_test {
namespace {

// Where the killed save got to in the table when it was killed.
constexpr size_t BEFORE_THE_TABLE = 0;
constexpr size_t AFTER_TWO_PAGES = 8192;
constexpr size_t AFTER_THE_WRITE = ENEMY_FILE_BYTES;

// The save's system calls with a kill in its write of the table, `g_cut_at` bytes in.
size_t g_cut_at = 0;
int g_journal = -1;
int create_noting_the_journal(const char* path, unsigned permissions, int* handle) {
    const int error = ENEMY_FILE_SYSTEM_CALLS.create_new(path, permissions, handle);
    if (error == 0) g_journal = *handle;
    return error;
}
int write_killed_in_the_table(int handle, const void* data, size_t size, int64_t offset) {
    if (handle == g_journal) return ENEMY_FILE_SYSTEM_CALLS.write_at(handle, data, size, offset);
    ENEMY_FILE_SYSTEM_CALLS.write_at(handle, data, std::min(size, g_cut_at), offset);
    _exit(0);
}

enum class SecondName { symbolic_link, hard_link };

class EnemyFileSecondName : public EnemyFileJournal {
protected:
    void SetUp() override {
        EnemyFileJournal::SetUp();
        std::filesystem::create_directories("game");
        std::filesystem::create_directories("mods");
        write_file(monster_image(), GAME);
    }
    static void link_the_table(SecondName kind) {
        if (kind == SecondName::symbolic_link)
            ASSERT_EQ(symlink("../game/VENEMY.DAT", MODS), 0);
        else
            ASSERT_EQ(link(GAME, MODS), 0);
    }
    // A save through `path` setting the first and the last monster's gold, killed `cut_at`
    // bytes into its write of the table (in a child, as another program).
    static void save_killed(const char* path, int32_t gold, size_t cut_at) {
        const int code = run_in_child([path, gold, cut_at] {
            auto table = std::make_unique<EnemyTable>();
            EnemyFile file;
            if (enemy_file_open(path, &file).failed() || enemy_file_read_table(&file, table.get()).failed()) return 2;
            enemy_file_store_number(&(*table)[0], EnemyNumberField::gold, gold);
            enemy_file_store_number(&(*table)[ENEMY_RECORD_COUNT - 1], EnemyNumberField::gold, gold);
            g_cut_at = cut_at;
            static EnemyFileOs os = ENEMY_FILE_SYSTEM_CALLS;
            os.create_new = create_noting_the_journal;
            os.write_at = write_killed_in_the_table;
            enemy_file_set_os(&os);
            enemy_file_save(&file, table.get());
            return 3;  // the save was never killed
        });
        ASSERT_EQ(code, 0);
    }
    // A save through `path` that completes, setting the first monster's gold.
    static void save(const char* path, int32_t gold) {
        auto table = std::make_unique<EnemyTable>();
        EnemyFile file;
        ASSERT_EQ(enemy_file_open(path, &file), EnemyFileError{});
        ASSERT_EQ(enemy_file_read_table(&file, table.get()), EnemyFileError{});
        enemy_file_store_number(&(*table)[0], EnemyNumberField::gold, gold);
        ASSERT_EQ(enemy_file_save(&file, table.get()), EnemyFileError{});
    }
    static int32_t gold_now() { return get_number(read_file(GAME), 0, GOLD_AT); }
    bool no_journals() const {
        return !std::filesystem::exists(std::string(GAME) + "-journal") &&
               !std::filesystem::exists(std::string(MODS) + "-journal") &&
               (!std::filesystem::exists(state_journals()) || std::filesystem::is_empty(state_journals()));
    }

    static constexpr const char* GAME = "game/VENEMY.DAT";
    static constexpr const char* MODS = "mods/VENEMY.DAT";
};

struct SecondNameCase {
    SecondName kind;
    size_t cut_at;
    const char* what;
};
constexpr SecondNameCase SECOND_NAME_CASES[] = {
    {SecondName::symbolic_link, BEFORE_THE_TABLE, "a symbolic link, killed before the table's write"},
    {SecondName::symbolic_link, AFTER_TWO_PAGES, "a symbolic link, killed in the table's write"},
    {SecondName::symbolic_link, AFTER_THE_WRITE, "a symbolic link, killed before the table's sync"},
    {SecondName::hard_link, BEFORE_THE_TABLE, "a hard link, killed before the table's write"},
    {SecondName::hard_link, AFTER_TWO_PAGES, "a hard link, killed in the table's write"},
    {SecondName::hard_link, AFTER_THE_WRITE, "a hard link, killed before the table's sync"},
};

// The save through mods/ killed, a save through game/ of gold 555 completes: opened through
// either name, for editing or for reading, the table keeps 555.
TEST_F(EnemyFileSecondName, ASaveThroughTheOtherNameIsNeverUndone) {
    for (const SecondNameCase& c : SECOND_NAME_CASES) {
        SCOPED_TRACE(c.what);
        link_the_table(c.kind);
        save_killed(MODS, 777, c.cut_at);
        save(GAME, 555);
        ASSERT_EQ(gold_now(), 555);
        for (const char* name : {MODS, GAME}) {
            for (const EnemyOpenMode mode : {EnemyOpenMode::read, EnemyOpenMode::edit}) {
                SCOPED_TRACE(std::string("opened through ") + name);
                auto table = std::make_unique<EnemyTable>();
                EnemyFile file;
                ASSERT_EQ(enemy_file_open(name, &file, mode), EnemyFileError{});
                EXPECT_NE(file.recovery.outcome, EnemyRecoveryOutcome::restored);
                EXPECT_NE(file.recovery.outcome, EnemyRecoveryOutcome::waiting);
                ASSERT_EQ(enemy_file_read_table(&file, table.get()), EnemyFileError{});
                EXPECT_EQ(enemy_number((*table)[0], EnemyNumberField::gold), 555);
                EXPECT_EQ(gold_now(), 555) << "the later save was undone";
                // A journal left beside the second name is the stale one, and said so.
                for (const EnemyJournalLeft& left : file.recovery.left)
                    EXPECT_EQ(left.reason, EnemyJournalLeftReason::changed_since) << left.path;
            }
        }
        std::filesystem::remove(MODS);
        std::filesystem::remove(std::string(MODS) + "-journal");
        std::filesystem::remove(std::string(GAME) + "-journal");
        write_file(monster_image(), GAME);
    }
}

// Through a symbolic link the journal lies beside the file it leads to: an open through the
// file's own name finds it and undoes the killed save; so does one through the link.
TEST_F(EnemyFileSecondName, AJournalMadeThroughASymbolicLinkIsFoundThroughEveryName) {
    link_the_table(SecondName::symbolic_link);
    const Bytes old = read_file(GAME);
    for (const char* name : {GAME, MODS}) {
        SCOPED_TRACE(std::string("opened through ") + name);
        save_killed(MODS, 777, AFTER_TWO_PAGES);
        EXPECT_TRUE(std::filesystem::exists(std::string(GAME) + "-journal"));
        EXPECT_FALSE(std::filesystem::exists(std::string(MODS) + "-journal"));
        EXPECT_NE(read_file(GAME), old);
        EnemyFile file;
        ASSERT_EQ(enemy_file_open(name, &file), EnemyFileError{});
        EXPECT_EQ(file.recovery.outcome, EnemyRecoveryOutcome::restored);
        EXPECT_EQ(read_file(GAME), old);
        EXPECT_TRUE(no_journals());
    }
}

// Earlier versions journalled beside the link itself: such a journal is still looked at there,
// and acted on where that is safe for a journal without the new table: over a table that
// still holds its old bytes (the save was killed before it wrote), or one its checksum shows
// finished.
TEST_F(EnemyFileSecondName, AJournalAnEarlierVersionLeftBesideTheLinkIsStillFound) {
    link_the_table(SecondName::symbolic_link);
    const Bytes old = read_file(GAME);
    Bytes written = old;
    put_number(written, 0, GOLD_AT, 777);
    const std::string journal = std::string(MODS) + "-journal";
    for (const bool table_written : {false, true}) {
        SCOPED_TRACE(table_written ? "killed after the table's write" : "killed before it");
        write_file(table_written ? written : old, GAME);
        EnemyJournalHeader header{2, identity(GAME), ENEMY_FILE_BYTES, 0, ENEMY_FILE_BYTES};
        header.new_table_crc = crc_of(written);
        const std::string bytes = enemy_journal_encode(header, old.data(), nullptr);
        write_file(Bytes(bytes.begin(), bytes.end()), journal);
        chmod(journal.c_str(), 0600);
        EnemyFile file;
        ASSERT_EQ(enemy_file_open(MODS, &file), EnemyFileError{});
        EXPECT_EQ(file.recovery.outcome,
                  table_written ? EnemyRecoveryOutcome::finished_removed : EnemyRecoveryOutcome::restored);
        EXPECT_EQ(file.recovery.journal, journal);
        EXPECT_EQ(read_file(GAME), table_written ? written : old);
        EXPECT_TRUE(no_journals());
    }
}

// Another user who may write the folder (0777, no sticky bit) moves the owner's journal aside
// after a killed save, waits for the owner's next save, and moves it back: the owner's next
// open leaves it and says so, and the save stays.
TEST_F(EnemyFileSecondName, TheOwnersJournalMovedAwayAndBackNeverUndoesALaterSave) {
    ASSERT_EQ(chmod(".", 0777), 0);
    const char* journal = "VENEMY.DAT-journal";
    write_file(monster_image());
    save_killed(ENEMY_FILE_NAME, 777, AFTER_THE_WRITE);
    ASSERT_TRUE(std::filesystem::exists(journal));
    const int moved = run_in_child([journal] { return rename(journal, "aside") == 0 ? 0 : 1; }, true);
    if (moved == CHILD_SKIP) GTEST_SKIP() << "cannot run as another user";
    ASSERT_EQ(moved, 0);
    {
        auto table = std::make_unique<EnemyTable>();
        EnemyFile file;
        ASSERT_EQ(load(table.get(), &file), EnemyFileError{});
        enemy_file_store_number(&(*table)[0], EnemyNumberField::gold, 555);
        ASSERT_EQ(enemy_file_save(&file, table.get()), EnemyFileError{});
    }
    const Bytes saved = read_file();
    ASSERT_EQ(run_in_child([journal] { return rename("aside", journal) == 0 ? 0 : 1; }, true), 0);
    EnemyFile file;
    ASSERT_EQ(enemy_file_open(&file), EnemyFileError{});
    EXPECT_EQ(file.recovery.outcome, EnemyRecoveryOutcome::nothing);
    ASSERT_EQ(file.recovery.left.size(), 1u);
    EXPECT_EQ(file.recovery.left[0].reason, EnemyJournalLeftReason::changed_since);
    EXPECT_EQ(read_file(), saved) << "the owner's save was undone";
    EXPECT_TRUE(std::filesystem::exists(journal));
    const std::vector<std::string> notes = enemy_file_open_notes(file);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0],
              std::string(journal) + ": " + enemy_journal_left_words(file.recovery.left[0]) + "; left as it is");
}

}  // namespace
}  // namespace enemy_file_test
