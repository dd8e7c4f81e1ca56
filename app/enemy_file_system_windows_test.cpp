// The data file's Windows calls: names as UTF-16 (a folder name no code page holds), which file
// a stream is, truncating, syncing; and the load and the save in such a folder, in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/enemy_file.h"
#include "app/enemy_file_image_test_util.h"
#include "app/enemy_file_system.h"
#include "testing/temp_dir.h"

namespace {

using namespace enemy_file_image;

// Greek, Cyrillic and CJK: no single Windows code page has all of them.
const std::filesystem::path FOLDER = std::filesystem::path(u8"Höhle Ωμέγα Пещера 洞窟");

std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

Bytes sample_image(size_t size) {
    Bytes image(size, 0);
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r) {
        put_text(image, r, NAME_AT, "Mire Toad " + std::to_string(r));
        put_number(image, r, STRENGTH_AT, 7 * r);
    }
    for (size_t i = ENEMY_FILE_BYTES; i < size; ++i) image[i] = 0x5A;  // a tail after the table
    return image;
}

class WindowsFileSystemTest : public testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(folder_); }

    TempDir dir_{"windows-file"};
    std::filesystem::path folder_ = dir_ / FOLDER;
    std::filesystem::path table_path_ = folder_ / ENEMY_FILE_NAME;
};

TEST_F(WindowsFileSystemTest, OpensANameNoCodePageHolds) {
    FILE* file = enemy_file_system_open(utf8(table_path_).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fwrite("abc", 1, 3, file), 3u);
    EXPECT_EQ(enemy_file_system_sync(file), 0);
    EXPECT_EQ(std::fclose(file), 0);
    EXPECT_EQ(std::filesystem::file_size(table_path_), 3u);
}

TEST_F(WindowsFileSystemTest, IdentifiesTheSameFileThroughTwoStreamsAndTellsOthersApart) {
    write_file(Bytes(100, 1), table_path_);
    write_file(Bytes(100, 1), folder_ / "OTHER.DAT");
    FILE* first = enemy_file_system_open(utf8(table_path_).c_str(), "rb");
    FILE* second = enemy_file_system_open(utf8(table_path_).c_str(), "r+b");
    FILE* other = enemy_file_system_open(utf8(folder_ / "OTHER.DAT").c_str(), "rb");
    ASSERT_TRUE(first && second && other);
    EnemyFileIdentity a, b, c;
    ASSERT_TRUE(enemy_file_system_identify(first, &a));
    ASSERT_TRUE(enemy_file_system_identify(second, &b));
    ASSERT_TRUE(enemy_file_system_identify(other, &c));
    EXPECT_TRUE(a.same_file(b));
    EXPECT_FALSE(a.same_file(c));
    EXPECT_TRUE(a.regular);
    EXPECT_EQ(a.size, 100);
    for (FILE* f : {first, second, other}) std::fclose(f);
}

TEST_F(WindowsFileSystemTest, TruncateCutsTheFile) {
    write_file(Bytes(100, 1), table_path_);
    FILE* file = enemy_file_system_open(utf8(table_path_).c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(enemy_file_system_truncate(file, 40), 0);
    EnemyFileIdentity identity;
    ASSERT_TRUE(enemy_file_system_identify(file, &identity));
    EXPECT_EQ(identity.size, 40);
    std::fclose(file);
}

TEST_F(WindowsFileSystemTest, AFolderUnderTheNameIsNotOpened) {
    EXPECT_TRUE(enemy_file_system_may_open(utf8(table_path_).c_str()));  // nothing there yet
    std::filesystem::create_directory(table_path_);
    EXPECT_FALSE(enemy_file_system_may_open(utf8(table_path_).c_str()));
}

// The layer's own load and save, in the folder: the table comes back as written, the tail
// after it stays, and the file is the same one (written in place, not replaced).
TEST_F(WindowsFileSystemTest, LoadAndSaveInPlaceInTheFolder) {
    const Bytes image = sample_image(ENEMY_FILE_BYTES + 17);
    write_file(image, table_path_);
    InDirectory in(folder_);

    FILE* file = nullptr;
    ASSERT_FALSE(enemy_file_open(&file).failed());
    EnemyFileIdentity before;
    ASSERT_TRUE(enemy_file_system_identify(file, &before));
    auto table = std::make_unique<EnemyTable>();
    ASSERT_FALSE(enemy_file_read_table(file, table.get()).failed());

    enemy_file_store_number(&(*table)[5], EnemyNumberField::strength, 4242);
    ASSERT_FALSE(enemy_file_save(table.get()).failed());

    Bytes expected = image;
    put_number(expected, 5, STRENGTH_AT, 4242);
    EXPECT_EQ(read_file(table_path_), expected);
    ASSERT_FALSE(enemy_file_open(&file).failed());
    EnemyFileIdentity after;
    ASSERT_TRUE(enemy_file_system_identify(file, &after));
    std::fclose(file);
    EXPECT_TRUE(after.same_file(before));
}

}  // namespace
