// Shared by the journal's tests: journals written by hand as a save leaves them, the places
// they lie in, and what the table holds once one is put back.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>

#include "data/enemy_file_internal.h"
#include "data/enemy_file_test_util.h"

namespace enemy_file_test {

class EnemyFileJournal : public EnemyFileTest {
protected:
    // The table as it is now and the journal of the old one, as a save that was killed after
    // syncing its journal and writing the table's first pages leaves them: the new table
    // differs from the old one in its first 20,000 bytes, 16,384 of which reached the file.
    void leave_dead_save(const std::string& journal, size_t old_size = ENEMY_FILE_BYTES,
                         uint32_t version = JOURNAL_VERSION) {
        old_image = monster_image(old_size);
        new_image = monster_image();
        for (size_t i = 0; i < 20000; ++i) new_image[i] = static_cast<uint8_t>(i);
        Bytes now(new_image.begin(), new_image.begin() + KILLED_AT);
        if (old_size > KILLED_AT) now.insert(now.end(), old_image.begin() + KILLED_AT, old_image.end());
        // A save makes a shorter table no longer than the table; after a longer one come its bytes.
        if (old_size >= static_cast<size_t>(ENEMY_FILE_BYTES)) now.insert(now.end(), 9, 0x7A);
        write_file(now);
        write_journal_of(journal, old_image, identity(), new_image, false, version);
    }
    static EnemyFileIdentity identity(const char* path = ENEMY_FILE_NAME) {
        struct stat st {};
        stat(path, &st);
        return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    }
    // The journal of a save over a table that held `old`, which was to write `new_table` (its
    // first 31,309 bytes; none: the old table again); with `marked`, as the save leaves it once
    // the table is synced.
    static void write_journal_of(const std::string& path, const Bytes& old, EnemyFileIdentity id, Bytes new_table = {},
                                 bool marked = false, uint32_t version = JOURNAL_VERSION) {
        if (new_table.empty()) new_table = old;
        new_table.resize(ENEMY_FILE_BYTES, 0);
        EnemyJournalHeader header = enemy_journal_header_for(id, static_cast<int64_t>(old.size()), new_table.data());
        header.version = version;
        std::string bytes = enemy_journal_encode(header, old.data(), new_table.data());
        if (marked) bytes.replace(68, 4, "DONE");
        write_file(Bytes(bytes.begin(), bytes.end()), path);
        chmod(path.c_str(), 0600);
    }
    static uint32_t crc_of(const Bytes& table) { return enemy_crc32(table.data(), ENEMY_FILE_BYTES); }
    static std::string beside() { return std::string(ENEMY_FILE_NAME) + "-journal"; }
    static std::string in_state_folder() { return enemy_journal_in_state_folder(identity()); }
    // The old table where the test's journal was made for it.
    Bytes expected_after_restore() const {
        Bytes now = read_file();
        Bytes expected = old_image;
        if (old_image.size() >= static_cast<size_t>(ENEMY_FILE_BYTES))
            expected.insert(expected.end(), now.begin() + static_cast<long>(old_image.size()), now.end());
        return expected;
    }
    // A save through `file` writes the table with its journal in the state folder, and removes it.
    void expect_a_save_journals_in_the_state_folder(EnemyFile* file) {
        struct Recorder {
            static int create(const char* path, unsigned permissions, int* handle) {
                last() = path;
                return ENEMY_FILE_SYSTEM_CALLS.create_new(path, permissions, handle);
            }
            static std::string& last() {
                static std::string path;
                return path;
            }
        };
        auto table = std::make_unique<EnemyTable>();
        ASSERT_EQ(enemy_file_read_table(file, table.get()), EnemyFileError{});
        enemy_file_store_number(&(*table)[4], EnemyNumberField::gold, 31337);
        EnemyFileOs os = enemy_file_os();  // a test's own calls stay
        os.create_new = Recorder::create;
        enemy_file_set_os(&os);
        EXPECT_EQ(enemy_file_save(file, table.get()), EnemyFileError{});
        enemy_file_set_os(nullptr);
        EXPECT_EQ(get_number(read_file(), 4, GOLD_AT), 31337);
        EXPECT_EQ(Recorder::last(), in_state_folder());
        EXPECT_TRUE(std::filesystem::is_empty(state_journals()));
    }

    static constexpr size_t KILLED_AT = 16384;  // whole pages of the new table reached the file
    Bytes old_image, new_image;
};

}  // namespace enemy_file_test
