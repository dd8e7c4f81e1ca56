// The rollback journal: its format (whole only when every byte is right, finished by its mark),
// and what an open does with one it finds: an unfinished save's journal puts the old bytes back
// and goes, a finished or torn one goes, one of another file stays; beside the table and in the
// state folder; and a read-only open acts on none.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "data/enemy_file_internal.h"
#include "data/enemy_file_journal_test_util.h"

namespace enemy_file_test {
namespace {

std::string as_string(const Bytes& b) { return {b.begin(), b.end()}; }

TEST_F(EnemyFileJournal, IsWholeOnlyWithEveryByteRight) {
    const Bytes old = monster_image();
    Bytes written = monster_image();
    put_number(written, 3, GOLD_AT, 31337);
    EnemyJournalHeader header = enemy_journal_header_for({0x801, 123456789}, ENEMY_FILE_BYTES + 5, written.data());
    const std::string bytes = enemy_journal_encode(header, old.data(), written.data());
    ASSERT_EQ(bytes.size(), JOURNAL_HEADER_BYTES + 2 * ENEMY_FILE_BYTES);
    EXPECT_EQ(bytes.substr(0, 8), "VESKJRNL");
    EnemyJournalHeader read;
    size_t data_at = 0;
    ASSERT_TRUE(enemy_journal_decode(bytes, &read, &data_at));
    EXPECT_EQ(read.version, 3u);
    EXPECT_EQ(read.identity, header.identity);
    EXPECT_EQ(read.table_size, header.table_size);
    EXPECT_EQ(read.length, static_cast<uint64_t>(ENEMY_FILE_BYTES));
    EXPECT_EQ(read.new_table_crc, crc_of(written));
    EXPECT_EQ(read.mark, EnemyJournalMark::none);
    EXPECT_EQ(bytes.substr(data_at, ENEMY_FILE_BYTES), as_string(old));
    EXPECT_EQ(bytes.substr(data_at + ENEMY_FILE_BYTES), as_string(written)) << "the new table follows the old bytes";

    // Any byte wrong, or the file cut anywhere, and it is torn.
    for (size_t at : {size_t{0}, size_t{9}, size_t{20}, size_t{40}, size_t{57}, size_t{65}, size_t{72}, size_t{20000},
                      size_t{40000}, bytes.size() - 1}) {
        std::string flipped = bytes;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x40);
        EXPECT_FALSE(enemy_journal_decode(flipped, &read, &data_at)) << "byte " << at;
    }
    for (size_t size : {size_t{0}, size_t{63}, size_t{64}, size_t{71}, size_t{4096},
                        JOURNAL_HEADER_BYTES + ENEMY_FILE_BYTES, bytes.size() - 1})
        EXPECT_FALSE(enemy_journal_decode(bytes.substr(0, size), &read, &data_at)) << size << " bytes";
    EXPECT_FALSE(enemy_journal_decode(bytes + "x", &read, &data_at));

    // The marks lie outside the checksum: written alone, each keeps the journal whole.
    const struct {
        const char* mark;
        EnemyJournalMark means;
    } marks[] = {{"DONE", EnemyJournalMark::finished},
                 {"FAIL", EnemyJournalMark::cut},
                 {"D\0\0\0", EnemyJournalMark::finished},
                 {"\0\0\0L", EnemyJournalMark::cut},
                 {"XXXX", EnemyJournalMark::finished}};
    for (const auto& m : marks) {
        std::string marked = bytes;
        marked.replace(68, 4, std::string(m.mark, 4));
        ASSERT_TRUE(enemy_journal_decode(marked, &read, &data_at)) << m.mark;
        EXPECT_EQ(read.mark, m.means) << m.mark;
    }
    EXPECT_EQ(enemy_journal_mark_bytes(EnemyJournalMark::finished), "DONE");
    EXPECT_EQ(enemy_journal_mark_bytes(EnemyJournalMark::cut), "FAIL");
}

TEST_F(EnemyFileJournal, AVersionOneOrTwoJournalIsStillWholeWithoutANewTable) {
    const Bytes old = monster_image();
    for (const uint32_t version : {1u, 2u}) {
        SCOPED_TRACE("version " + std::to_string(version));
        EnemyJournalHeader header{version, {7, 8}, ENEMY_FILE_BYTES, 0, ENEMY_FILE_BYTES};
        header.new_table_crc = 0xC0FFEE11;
        std::string bytes = enemy_journal_encode(header, old.data(), nullptr);
        const size_t header_bytes = version == 1 ? JOURNAL_V1_HEADER_BYTES : JOURNAL_HEADER_BYTES;
        ASSERT_EQ(bytes.size(), header_bytes + ENEMY_FILE_BYTES);
        EnemyJournalHeader read;
        size_t data_at = 0;
        ASSERT_TRUE(enemy_journal_decode(bytes, &read, &data_at));
        EXPECT_EQ(data_at, header_bytes);
        EXPECT_EQ(read.mark, EnemyJournalMark::none);
        if (version == 2) {
            // Any trace of version 2's one mark finished it.
            EXPECT_EQ(read.new_table_crc, 0xC0FFEE11u);
            bytes.replace(68, 4, "FAIL");
            ASSERT_TRUE(enemy_journal_decode(bytes, &read, &data_at));
            EXPECT_TRUE(read.finished());
        }
    }
}

TEST_F(EnemyFileJournal, OnlyTheBeginningOfAJournalOfThisTableIsTorn) {
    const EnemyFileIdentity id{0x801, 99};
    const Bytes table = monster_image();
    const std::string whole =
        enemy_journal_encode(enemy_journal_header_for(id, ENEMY_FILE_BYTES, table.data()), table.data(), table.data());
    struct Case {
        std::string bytes;
        EnemyFileIdentity identity;
        bool torn;
        const char* what;
    };
    const Case cases[] = {
        {"", id, true, "just created"},
        {whole.substr(0, 5), id, true, "cut in the magic"},
        {whole.substr(0, 20), id, true, "cut in the device"},
        {whole.substr(0, 30000), id, true, "cut in the old bytes"},
        {whole.substr(0, 60000), id, true, "cut in the new table"},
        {whole.substr(0, 30000), {0x801, 98}, false, "another table's"},
        {"VESKJRNX", id, false, "a wrong magic"},
        {std::string(4096, 'x'), id, false, "text"},
        {whole + std::string(JOURNAL_MAX_BYTES, 'x'), id, false, "longer than a journal"},
    };
    for (const Case& c : cases) EXPECT_EQ(enemy_journal_is_torn_of(c.bytes, c.identity), c.torn) << c.what;
}

TEST_F(EnemyFileJournal, AnUnfinishedSavesJournalPutsTheOldTableBackAtTheOpenAndGoes) {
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
        EXPECT_TRUE(file.recovery.left.empty());
        EXPECT_EQ(read_file(), expected);
        EXPECT_FALSE(std::filesystem::exists(journal));
        auto table = std::make_unique<EnemyTable>();
        ASSERT_EQ(enemy_file_read_table(&file, table.get()), EnemyFileError{});
        EXPECT_EQ(table_bytes(*table), Bytes(expected.begin(), expected.begin() + ENEMY_FILE_BYTES));
    }
}

// A journal of an earlier version holds no new table: it cannot tell a table torn by its save
// from one that a later save wrote. It is acted on only where that makes no difference: over
// a table that still holds its old bytes (putting back changes nothing), or, for version 2,
// over one that its mark or its checksum shows finished. Any other table is left as it is.
TEST_F(EnemyFileJournal, AJournalOfAnEarlierVersionIsPutBackOnlyOverItsOldBytes) {
    const Bytes old = monster_image();
    Bytes later = old;
    put_number(later, 0, GOLD_AT, 555);
    struct Case {
        uint32_t version;
        const Bytes* table;  // what the table holds
        bool marked;
        EnemyRecoveryOutcome outcome;
        const char* what;
    };
    const Case cases[] = {
        {1, &old, false, EnemyRecoveryOutcome::restored, "version 1 over its old bytes"},
        {2, &old, false, EnemyRecoveryOutcome::restored, "version 2 over its old bytes"},
        {1, &later, false, EnemyRecoveryOutcome::nothing, "version 1 over a changed table"},
        {2, &later, false, EnemyRecoveryOutcome::nothing, "version 2 over a changed table"},
        {2, &later, true, EnemyRecoveryOutcome::finished_removed, "version 2, marked finished"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(*c.table);
        EnemyJournalHeader header{c.version, identity(), ENEMY_FILE_BYTES, 0, ENEMY_FILE_BYTES};
        std::string bytes = enemy_journal_encode(header, old.data(), nullptr);
        if (c.marked) bytes.replace(68, 4, "DONE");
        write_file(Bytes(bytes.begin(), bytes.end()), beside());
        chmod(beside().c_str(), 0600);
        EnemyFile file;
        ASSERT_EQ(enemy_file_open(&file), EnemyFileError{});
        EXPECT_EQ(file.recovery.outcome, c.outcome);
        EXPECT_EQ(read_file(), *c.table) << "the table was changed";
        const bool left = c.outcome == EnemyRecoveryOutcome::nothing;
        EXPECT_EQ(std::filesystem::exists(beside()), left);
        if (left) {
            ASSERT_EQ(file.recovery.left.size(), 1u);
            EXPECT_EQ(file.recovery.left[0].reason, EnemyJournalLeftReason::earlier_version);
        }
        std::filesystem::remove(beside());
    }
    // Version 2's checksum of the new table finishes it too.
    write_file(later);
    EnemyJournalHeader header{2, identity(), ENEMY_FILE_BYTES, 0, ENEMY_FILE_BYTES};
    header.new_table_crc = crc_of(later);
    const std::string bytes = enemy_journal_encode(header, old.data(), nullptr);
    write_file(Bytes(bytes.begin(), bytes.end()), beside());
    chmod(beside().c_str(), 0600);
    EnemyFile file;
    ASSERT_EQ(enemy_file_open(&file), EnemyFileError{});
    EXPECT_EQ(file.recovery.outcome, EnemyRecoveryOutcome::finished_removed);
    EXPECT_EQ(read_file(), later);
}

// A save over a file shorter than the table made it longer; the old size comes back.
TEST_F(EnemyFileJournal, AFileTheSaveMadeLongerIsCutBackToItsOldSize) {
    write_file(monster_image());
    leave_dead_save(beside(), 1000);
    EnemyFile file;
    EXPECT_EQ(enemy_file_open(&file), EnemyFileError{});
    EXPECT_EQ(file.recovery.outcome, EnemyRecoveryOutcome::restored);
    EXPECT_EQ(read_file(), old_image);
}

TEST_F(EnemyFileJournal, ATornJournalOfThisTableIsRemovedAndTheTableLeftAlone) {
    const Bytes image = monster_image();
    for (const size_t kept : {size_t{0}, size_t{12}, size_t{30000}}) {
        SCOPED_TRACE(std::to_string(kept) + " bytes of the journal");
        write_file(image);
        write_journal_of(beside(), monster_image(), identity());
        Bytes torn = read_file(beside());
        torn.resize(kept);
        write_file(torn, beside());
        EnemyFile file;
        ASSERT_EQ(enemy_file_open(&file), EnemyFileError{});
        EXPECT_EQ(file.recovery.outcome, EnemyRecoveryOutcome::torn_removed);
        EXPECT_EQ(read_file(), image);
        EXPECT_FALSE(std::filesystem::exists(beside()));
    }
}

// The save was stopped after the table's sync: by its mark, or by the table's bytes, the
// journal is known finished, and the new table stays.
TEST_F(EnemyFileJournal, AFinishedSavesJournalIsRemovedAndTheNewTableKept) {
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "marked finished" : "the table holds the new bytes");
        const Bytes new_table = monster_image(ENEMY_FILE_BYTES + 9);
        write_file(new_table);
        const Bytes old = monster_image(ENEMY_FILE_BYTES + 9);
        Bytes old_changed = old;
        put_number(old_changed, 5, GOLD_AT, 5);
        write_journal_of(beside(), old_changed, identity(), new_table, marked);
        EnemyFile file;
        ASSERT_EQ(enemy_file_open(&file), EnemyFileError{});
        EXPECT_EQ(file.recovery.outcome, EnemyRecoveryOutcome::finished_removed);
        EXPECT_EQ(read_file(), new_table);
        EXPECT_FALSE(std::filesystem::exists(beside()));
    }
}

// A marked journal is inert and may stay where it cannot be removed; one finished only by the
// table's bytes would undo a later save, so the open fails until it can be removed.
TEST_F(EnemyFileJournal, AFinishedJournalThatCannotBeRemovedStaysOnlyWhenMarked) {
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "marked" : "not marked");
        const Bytes new_table = monster_image();
        write_file(new_table);
        Bytes old = monster_image();
        put_number(old, 7, GOLD_AT, 7);
        write_journal_of(beside(), old, identity(), new_table, marked);
        EnemyFileOs os = ENEMY_FILE_SYSTEM_CALLS;
        os.remove = [](const char*) { return EPERM; };
        enemy_file_set_os(&os);
        EnemyFile file;
        const EnemyFileError opened = enemy_file_open(&file);
        enemy_file_set_os(nullptr);
        if (marked) {
            ASSERT_EQ(opened, EnemyFileError{});
            ASSERT_EQ(file.recovery.left.size(), 1u);
            EXPECT_EQ(file.recovery.left[0].reason, EnemyJournalLeftReason::not_removed);
            EXPECT_EQ(file.recovery.left[0].system_error, EPERM);
        } else {
            EXPECT_EQ(opened, (EnemyFileError{ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::journal_remove, EPERM}));
        }
        EXPECT_EQ(read_file(), new_table);
        EXPECT_TRUE(std::filesystem::exists(beside()));
        std::filesystem::remove(beside());
    }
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
    ASSERT_EQ(file.recovery.left.size(), 1u);
    EXPECT_EQ(file.recovery.left[0].reason, EnemyJournalLeftReason::another_file);
    EXPECT_EQ(file.recovery.left[0].path, beside());
    EXPECT_EQ(read_file(), image);
    expect_a_save_journals_in_the_state_folder(&file);
    EXPECT_EQ(read_file(beside()), journal);
}

// A table no one here may write is opened read-only: the journal is not put back but said to
// be waiting, and what is loaded is the old table it holds.
TEST_F(EnemyFileJournal, AReadOnlyOpenLeavesAWaitingJournalAndLoadsTheOldTable) {
    write_file(monster_image());
    leave_dead_save(beside());
    const Bytes torn = read_file();
    const Bytes journal = read_file(beside());
    const Bytes expected = expected_after_restore();
    EnemyFile file;
    ASSERT_EQ(enemy_file_open(ENEMY_FILE_NAME, &file, EnemyOpenMode::read), EnemyFileError{});
    EXPECT_FALSE(file.writable);
    EXPECT_EQ(file.recovery.outcome, EnemyRecoveryOutcome::waiting);
    EXPECT_EQ(file.recovery.journal, beside());
    auto table = std::make_unique<EnemyTable>();
    ASSERT_EQ(enemy_file_read_table(&file, table.get()), EnemyFileError{});
    EXPECT_EQ(table_bytes(*table), Bytes(expected.begin(), expected.begin() + ENEMY_FILE_BYTES));
    EXPECT_EQ(read_file(), torn);
    EXPECT_EQ(read_file(beside()), journal);
    EXPECT_EQ(enemy_file_check(&file), EnemyFileError{}) << "the waiting journal is no change";
    enemy_file_close(&file);

    // The next open for editing puts it back, and the save then writes over the old table.
    EnemyFile editing;
    ASSERT_EQ(enemy_file_open(&editing), EnemyFileError{});
    EXPECT_EQ(editing.recovery.outcome, EnemyRecoveryOutcome::restored);
    EXPECT_EQ(read_file(), expected);
}

// The same for a table that only permission bits keep from this user.
TEST_F(EnemyFileJournal, AnEditorThatCannotWriteTheTableOpensItWithTheJournalWaiting) {
    write_file(monster_image());
    ASSERT_EQ(chmod(ENEMY_FILE_NAME, 0644), 0);
    leave_dead_save(beside());
    ASSERT_EQ(chmod(beside().c_str(), 0644), 0);  // as a save makes it: readable as the table
    const Bytes torn = read_file();
    const int code = run_in_child(
        [] {
            if (open(ENEMY_FILE_NAME, O_RDWR) >= 0) return CHILD_SKIP;
            EnemyFile file;
            if (enemy_file_open(&file) != EnemyFileError{}) return 1;
            return file.recovery.outcome == EnemyRecoveryOutcome::waiting && !file.writable ? 0 : 2;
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
            return enemy_file_open(&file) == EnemyFileError{} && file.recovery.outcome == EnemyRecoveryOutcome::nothing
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

namespace enemy_file_test {
namespace {

// What the table may hold for its journal to be put back: at every place what the save found
// there or was writing, block by block of 512 bytes (what a kill or a power cut leaves), or,
// where the save marked its own write cut, byte by byte.
TEST(EnemyJournalContent, IsHeldOnlyByATableOfItsSavesOldAndNewBytes) {
    const Bytes old = monster_image();
    Bytes written = old;
    put_number(written, 0, GOLD_AT, 777);  // block 0
    put_number(written, 1, GOLD_AT, 778);  // block 0 too (record 1 ends at byte 478)
    put_number(written, 130, GOLD_AT, 779);
    auto mix = [&](std::initializer_list<std::pair<size_t, size_t>> from_new) {
        Bytes now = old;
        for (const auto& [from, to] : from_new) {
            const auto begin = static_cast<std::ptrdiff_t>(from), end = static_cast<std::ptrdiff_t>(to);
            std::copy(written.begin() + begin, written.begin() + end, now.begin() + begin);
        }
        return now;
    };
    Bytes later = old;
    put_number(later, 0, GOLD_AT, 555);
    Bytes half_revert = written;
    put_number(half_revert, 1, GOLD_AT, get_number(old, 1, GOLD_AT));
    Bytes later_elsewhere = mix({{0, 16384}});
    later_elsewhere[20000] ^= 1;
    struct Case {
        Bytes now;
        bool held, held_when_cut;
        const char* what;
    };
    const Case cases[] = {
        {old, true, true, "the old table: the save had not written"},
        {written, true, true, "the new table"},
        {mix({{0, 16384}}), true, true, "the first pages written"},
        {mix({{0, 512}, {1024, 2048}, {30720, ENEMY_FILE_BYTES}}), true, true, "sectors kept and lost"},
        {mix({{0, 67}}), false, true, "written up to a byte inside a block"},
        {later, false, false, "a later save's gold"},
        {half_revert, false, true, "a later save that undid one of its two changes in a block"},
        {later_elsewhere, false, false, "a later save's change where it wrote nothing new"},
    };
    const EnemyJournalHeader header = enemy_journal_header_for({1, 2}, ENEMY_FILE_BYTES, written.data());
    std::string journal = enemy_journal_encode(header, old.data(), written.data());
    for (const bool cut : {false, true}) {
        if (cut) journal.replace(68, 4, "FAIL");
        EnemyJournalHeader read;
        size_t data_at = 0;
        ASSERT_TRUE(enemy_journal_decode(journal, &read, &data_at));
        for (const Case& c : cases)
            EXPECT_EQ(enemy_journal_held_by(journal, read, data_at, c.now.data(), c.now.size()),
                      cut ? c.held_when_cut : c.held)
                << c.what << (cut ? ", marked cut" : "");
    }
}

// A save over a table shorter than a whole one: past its old end the table held nothing, and
// holds nothing or zeros (a power cut in a file made longer) until the save's bytes are there.
TEST(EnemyJournalContent, PastAShortTablesEndOnlyNothingOrZerosAreOld) {
    const Bytes old = monster_image(1000);
    const Bytes written = monster_image();
    const EnemyJournalHeader header = enemy_journal_header_for({1, 2}, 1000, written.data());
    const std::string journal = enemy_journal_encode(header, old.data(), written.data());
    EnemyJournalHeader read;
    size_t data_at = 0;
    ASSERT_TRUE(enemy_journal_decode(journal, &read, &data_at));
    Bytes pages(written.begin(), written.begin() + 4096);
    Bytes zeros = pages;
    zeros.resize(ENEMY_FILE_BYTES, 0);
    Bytes garbage = zeros;
    garbage[20000] = 'x';
    const struct {
        const Bytes& now;
        bool held;
        const char* what;
    } cases[] = {{old, true, "as it was"},
                 {pages, true, "its first page written"},
                 {zeros, true, "then zeros"},
                 {garbage, false, "then a byte neither wrote"},
                 {written, true, "all written"}};
    for (const auto& c : cases)
        EXPECT_EQ(enemy_journal_held_by(journal, read, data_at, c.now.data(), c.now.size()), c.held) << c.what;
}

// Without the new table, only a table that still holds every old byte holds the journal.
TEST(EnemyJournalContent, AnEarlierVersionsJournalIsHeldOnlyByItsOldBytes) {
    const Bytes old = monster_image();
    Bytes changed = old;
    put_number(changed, 0, GOLD_AT, 777);
    const std::string journal =
        enemy_journal_encode({2, {1, 2}, ENEMY_FILE_BYTES, 0, ENEMY_FILE_BYTES}, old.data(), nullptr);
    EnemyJournalHeader read;
    size_t data_at = 0;
    ASSERT_TRUE(enemy_journal_decode(journal, &read, &data_at));
    EXPECT_TRUE(enemy_journal_held_by(journal, read, data_at, old.data(), old.size()));
    EXPECT_FALSE(enemy_journal_held_by(journal, read, data_at, changed.data(), changed.size()));
}

}  // namespace
}  // namespace enemy_file_test
