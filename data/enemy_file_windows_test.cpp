// The data file layer on Windows: its system calls (names as UTF-16 in a folder no code page
// can name, which file a handle is, exclusive creation, the lock bytes between two handles),
// and the layer on top of them: a save in place, a second editor told, and a save torn part
// way put back from its journal at the next open.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "data/enemy_file.h"
#include "data/enemy_file_image_test_util.h"
#include "data/enemy_file_internal.h"
#include "platform/file_calls.h"
#include "testing/temp_dir.h"

namespace {

using namespace enemy_file_image;

std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Greek, Cyrillic and CJK: no single Windows code page has all of them.
const std::filesystem::path FOLDER(u8"Höhle Ωμέγα Пещера 洞窟");

Bytes sample_image() {
    Bytes image(ENEMY_FILE_BYTES + 17, 0x5A);  // a tail after the table
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r) {
        put_text(image, r, NAME_AT, "Mire Toad " + std::to_string(r));
        put_number(image, r, STRENGTH_AT, 7 * r);
    }
    return image;
}

class WindowsDataFile : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(folder_);
        write_file(image_, table_);
    }
    void TearDown() override { enemy_file_set_os(nullptr); }

    const EnemyFileOs& os = ENEMY_FILE_SYSTEM_CALLS;
    TempDir dir_{"windows-data"};
    std::filesystem::path folder_ = dir_ / FOLDER;
    std::filesystem::path table_ = folder_ / ENEMY_FILE_NAME;
    std::string table_name_ = utf8(table_);
    Bytes image_ = sample_image();
};

TEST_F(WindowsDataFile, OpensTheTableInAFolderNoCodePageCanName) {
    int handle = -1;
    EnemyFileFacts facts;
    ASSERT_EQ(os.open_table(table_name_.c_str(), true, &handle, &facts), 0);
    EXPECT_TRUE(facts.regular());
    EXPECT_EQ(facts.links, 1u);
    EXPECT_EQ(facts.permissions & 022, 0u) << "never \"others may write\": the ACL says that";
    EXPECT_EQ(facts.size, static_cast<int64_t>(image_.size()));
    Bytes read(image_.size());
    size_t got = 0;
    EXPECT_EQ(os.read_at(handle, read.data(), read.size() + 5, 0, &got), 0);
    EXPECT_EQ(got, image_.size());
    EXPECT_EQ(read, image_);
    EXPECT_EQ(os.write_at(handle, "AB", 2, 100), 0);
    EXPECT_EQ(os.sync(handle), 0);
    EXPECT_EQ(os.truncate(handle, 200), 0);
    EXPECT_EQ(os.close(handle), 0);
    EXPECT_EQ(std::filesystem::file_size(table_), 200u);
}

TEST_F(WindowsDataFile, TellsFilesApartAndAFolderFromAFile) {
    int first = -1, second = -1;
    EnemyFileFacts a, b, c, d;
    ASSERT_EQ(os.open_table(table_name_.c_str(), false, &first, &a), 0);
    ASSERT_EQ(os.open_table(table_name_.c_str(), true, &second, &b), 0);
    EXPECT_EQ(a.device, b.device);
    EXPECT_EQ(a.inode, b.inode);
    write_file(image_, folder_ / "OTHER.DAT");
    ASSERT_EQ(os.path_facts(utf8(folder_ / "OTHER.DAT").c_str(), &c), 0);
    EXPECT_NE(c.inode, a.inode);
    int folder_handle = -1;
    EXPECT_EQ(os.open_table(utf8(folder_).c_str(), false, &folder_handle, &d), 0);
    EXPECT_EQ(folder_handle, -1);
    EXPECT_FALSE(d.regular());
    EXPECT_EQ(d.kind, EnemyFileKind::folder);
    os.close(first);
    os.close(second);
}

TEST_F(WindowsDataFile, CreatesOnlyANewFileAndRemovesIt) {
    const std::string journal = utf8(folder_ / "VENEMY.DAT-journal");
    int handle = -1;
    ASSERT_EQ(os.create_new(journal.c_str(), 0644, &handle), 0);
    os.close(handle);
    EXPECT_EQ(os.create_new(journal.c_str(), 0644, &handle), EEXIST);
    EnemyFileFacts facts;
    EXPECT_EQ(os.open_journal(journal.c_str(), &handle, &facts), 0);
    EXPECT_TRUE(facts.regular());
    os.close(handle);
    // A folder at the journal's place opens only to be told apart, and is closed again.
    EXPECT_EQ(os.open_journal(utf8(folder_).c_str(), &handle, &facts), 0);
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(facts.kind, EnemyFileKind::folder);
    EXPECT_EQ(os.remove(journal.c_str()), 0);
    EXPECT_EQ(os.open_journal(journal.c_str(), &handle, &facts), ENOENT);
    EXPECT_EQ(os.make_folders(utf8(folder_ / "a" / "b").c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "a" / "b"));
    EXPECT_EQ(os.sync_folder(utf8(folder_).c_str()), 0);
}

TEST_F(WindowsDataFile, ALockByteHeldByOneHandleStopsAnother) {
    int first = -1, second = -1;
    EnemyFileFacts facts;
    ASSERT_EQ(os.open_table(table_name_.c_str(), true, &first, &facts), 0);
    ASSERT_EQ(os.open_table(table_name_.c_str(), true, &second, &facts), 0);
    EnemyLockHolder holder;
    ASSERT_EQ(os.lock(first, EnemyLockByte::in_use, EnemyLockKind::exclusive, &holder), 0);
    EXPECT_EQ(os.lock(second, EnemyLockByte::in_use, EnemyLockKind::exclusive, &holder), EAGAIN);
    EXPECT_EQ(holder.process, -1);  // Windows does not say who
    EXPECT_FALSE(holder.read_lock);
    EXPECT_EQ(os.lock_holder(second, EnemyLockByte::in_use, &holder), 0);
    EXPECT_EQ(holder.process, -1);
    EXPECT_FALSE(holder.read_lock);
    // The other byte is free; shared locks go together, an exclusive one waits for both and is
    // told that they are shared.
    EXPECT_EQ(os.lock(first, EnemyLockByte::save, EnemyLockKind::shared, &holder), 0);
    EXPECT_EQ(os.lock(second, EnemyLockByte::save, EnemyLockKind::shared, &holder), 0);
    EXPECT_EQ(os.lock(first, EnemyLockByte::save, EnemyLockKind::exclusive, &holder), EAGAIN);
    EXPECT_TRUE(holder.read_lock);
    EXPECT_EQ(os.lock_holder(first, EnemyLockByte::save, &holder), 0);
    EXPECT_EQ(holder.process, -1);
    EXPECT_TRUE(holder.read_lock);
    EXPECT_EQ(os.lock(second, EnemyLockByte::save, EnemyLockKind::unlock, &holder), 0);
    EXPECT_EQ(os.lock(first, EnemyLockByte::save, EnemyLockKind::exclusive, &holder), 0);
    // Closing gives the locks back.
    os.close(first);
    EXPECT_EQ(os.lock(second, EnemyLockByte::in_use, EnemyLockKind::exclusive, &holder), 0);
    EXPECT_EQ(os.lock_holder(second, EnemyLockByte::save, &holder), 0);
    EXPECT_EQ(holder.process, 0);
    os.close(second);
}

// A shared lock needs no write access: a handle open for reading only holding one on the lock
// bytes keeps no editor from opening and saving the table, and is said. (Windows lets such a
// handle take an exclusive byte lock too, and does not say whose it is: that one cannot be
// told from a writer's.)
TEST_F(WindowsDataFile, ASharedLockOfAReaderStopsNoWriter) {
    int reader = -1;
    EnemyFileFacts facts;
    ASSERT_EQ(os.open_table(table_name_.c_str(), false, &reader, &facts), 0);
    EnemyLockHolder holder;
    ASSERT_EQ(os.lock(reader, EnemyLockByte::in_use, EnemyLockKind::shared, &holder), 0);
    ASSERT_EQ(os.lock(reader, EnemyLockByte::save, EnemyLockKind::shared, &holder), 0);
    EnemyFile file;
    ASSERT_EQ(enemy_file_open(table_name_, &file).line, ENEMY_FILE_OK);
    EXPECT_EQ(file.in_use_by, 0);
    EXPECT_EQ(file.read_lock_by, -1);
    auto table = std::make_unique<EnemyTable>();
    ASSERT_EQ(enemy_file_read_table(&file, table.get()).line, ENEMY_FILE_OK);
    enemy_file_store_number(&(*table)[5], EnemyNumberField::strength, 4242);
    EXPECT_EQ(enemy_file_save(&file, table.get()).line, ENEMY_FILE_OK);
    enemy_file_close(&file);
    os.close(reader);
    Bytes expected = image_;
    put_number(expected, 5, STRENGTH_AT, 4242);
    EXPECT_EQ(read_file(table_), expected);
}

// The layer's own load and save in the folder: the table comes back as written, the tail after
// it stays, the file is the same one, and no journal is left.
TEST_F(WindowsDataFile, SavesInPlaceInTheFolder) {
    EnemyFile file;
    ASSERT_EQ(enemy_file_open(table_name_, &file).line, ENEMY_FILE_OK);
    EXPECT_TRUE(file.writable);
    auto table = std::make_unique<EnemyTable>();
    ASSERT_EQ(enemy_file_read_table(&file, table.get()).line, ENEMY_FILE_OK);
    const EnemyFileIdentity loaded = file.identity;
    enemy_file_store_number(&(*table)[5], EnemyNumberField::strength, 4242);
    ASSERT_EQ(enemy_file_save(&file, table.get()).line, ENEMY_FILE_OK);
    enemy_file_close(&file);

    Bytes expected = image_;
    put_number(expected, 5, STRENGTH_AT, 4242);
    EXPECT_EQ(read_file(table_), expected);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "VENEMY.DAT-journal"));
    EnemyFileFacts now;
    ASSERT_EQ(os.path_facts(table_name_.c_str(), &now), 0);
    EXPECT_EQ(enemy_identity_of(now), loaded);
}

TEST_F(WindowsDataFile, ASecondEditorIsToldTheTableIsInUse) {
    EnemyFile first, second;
    ASSERT_EQ(enemy_file_open(table_name_, &first).line, ENEMY_FILE_OK);
    EXPECT_EQ(first.in_use_by, 0);
    ASSERT_EQ(enemy_file_open(table_name_, &second).line, ENEMY_FILE_OK);
    EXPECT_EQ(second.in_use_by, -1);  // in use, by a process Windows does not name
}

// The table's writes fail part way, and so does every putting back: the save fails with the
// table torn and its journal left; the next open puts the old bytes back from the journal.
int g_journal = -1;
int create_recording_journal(const char* path, unsigned permissions, int* handle) {
    const int error = ENEMY_FILE_SYSTEM_CALLS.create_new(path, permissions, handle);
    if (error == 0) g_journal = *handle;
    return error;
}
int g_table_writes = 0;
int write_torn(int handle, const void* data, size_t size, int64_t offset) {
    if (handle == g_journal) return ENEMY_FILE_SYSTEM_CALLS.write_at(handle, data, size, offset);
    if (g_table_writes++ == 0) ENEMY_FILE_SYSTEM_CALLS.write_at(handle, data, size / 2, offset);
    return EIO;
}

TEST_F(WindowsDataFile, ATornSaveIsPutBackFromItsJournalAtTheNextOpen) {
    EnemyFile file;
    ASSERT_EQ(enemy_file_open(table_name_, &file).line, ENEMY_FILE_OK);
    auto table = std::make_unique<EnemyTable>();
    ASSERT_EQ(enemy_file_read_table(&file, table.get()).line, ENEMY_FILE_OK);
    for (auto& record : *table) enemy_file_store_number(&record, EnemyNumberField::gold, -1);

    EnemyFileOs torn = ENEMY_FILE_SYSTEM_CALLS;
    torn.create_new = create_recording_journal;
    torn.write_at = write_torn;
    enemy_file_set_os(&torn);
    const EnemyFileError saved = enemy_file_save(&file, table.get());
    enemy_file_set_os(nullptr);
    enemy_file_close(&file);
    EXPECT_EQ(saved.line, ENEMY_FILE_DATA_ERROR);
    EXPECT_FALSE(saved.file_unchanged);
    EXPECT_NE(read_file(table_), image_);
    ASSERT_TRUE(std::filesystem::exists(folder_ / "VENEMY.DAT-journal"));

    EnemyFile again;
    ASSERT_EQ(enemy_file_open(table_name_, &again).line, ENEMY_FILE_OK);
    EXPECT_EQ(again.recovery.outcome, EnemyRecoveryOutcome::restored);
    enemy_file_close(&again);
    EXPECT_EQ(read_file(table_), image_);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "VENEMY.DAT-journal"));
}

}  // namespace
