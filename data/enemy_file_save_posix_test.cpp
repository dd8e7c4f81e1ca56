// The save: what it writes and what it leaves alone; the file that must still be the one
// loaded, with the bytes loaded; and every way it can fail: the file gone or not writable
// (error 10), the journal or the table not written or synced whole (error 15), each leaving
// the file as it was and never reported as a success.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include "data/enemy_file_test_util.h"

namespace enemy_file_test {
namespace {

class EnemyFileSave : public EnemyFileTest {
protected:
    // Writes `image` as VENEMY.DAT and loads it.
    void load_image(const Bytes& image) {
        write_file(image);
        ASSERT_FALSE(load(table.get(), &file).failed());
    }
    // A change to every record, so that a save that did not happen, or happened in part, shows.
    void edit_every_record() {
        for (EnemyRecord& r : *table) {
            enemy_file_store_number(&r, EnemyNumberField::hit_points, -999);
            enemy_file_store_text(&r, EnemyTextField::weapon, "Soup Spoon");
        }
    }
    bool no_journal() const {
        return !std::filesystem::exists(std::string(ENEMY_FILE_NAME) + "-journal") &&
               (!std::filesystem::exists(state_journals()) || std::filesystem::is_empty(state_journals()));
    }
    std::unique_ptr<EnemyTable> table = std::make_unique<EnemyTable>();
    EnemyFile file;
};

TEST_F(EnemyFileSave, WritesTheTableInPlaceKeepingTheFilesIdentityAndTail) {
    Bytes image = monster_image(ENEMY_FILE_BYTES + 300);
    for (size_t i = ENEMY_FILE_BYTES; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7);
    load_image(image);
    ASSERT_EQ(chmod(ENEMY_FILE_NAME, 0640), 0);
    ASSERT_EQ(link(ENEMY_FILE_NAME, "second-name"), 0);
    struct stat before {};
    ASSERT_EQ(stat(ENEMY_FILE_NAME, &before), 0);
    enemy_file_store_text(&(*table)[42], EnemyTextField::name, "Elk");
    enemy_file_store_number(&(*table)[130], EnemyNumberField::gold, -5);

    EXPECT_EQ(enemy_file_save(&file, table.get()), EnemyFileError{});
    const Bytes saved = read_file();
    ASSERT_EQ(saved.size(), image.size());
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + ENEMY_FILE_BYTES), table_bytes(*table));
    EXPECT_TRUE(std::equal(saved.begin() + ENEMY_FILE_BYTES, saved.end(), image.begin() + ENEMY_FILE_BYTES));
    EXPECT_EQ(read_file("second-name"), saved);
    struct stat after {};
    ASSERT_EQ(stat(ENEMY_FILE_NAME, &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_TRUE(no_journal());

    // The bytes saved are what a second save compares with.
    enemy_file_store_number(&(*table)[1], EnemyNumberField::gold, 12);
    EXPECT_EQ(enemy_file_save(&file, table.get()), EnemyFileError{});
    EXPECT_EQ(get_number(read_file(), 1, GOLD_AT), 12);
}

TEST_F(EnemyFileSave, WritesBackWhatWasReadWithTerminatorsAndUneditedNegativeNumbers) {
    Bytes image = monster_image();
    put_number(image, 9, STRENGTH_AT, INT32_MIN);
    put_number(image, 9, HIT_POINTS_AT, -1);
    load_image(image);
    EXPECT_EQ(enemy_number((*table)[9], EnemyNumberField::strength), INT32_MIN);
    EXPECT_EQ(enemy_number((*table)[9], EnemyNumberField::hit_points), -1);
    ASSERT_FALSE(enemy_file_save(&file, table.get()).failed());

    // Only the byte after each text changed: 0xEE became its NUL.
    Bytes expected = image;
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r)
        for (int at : {NAME_AT, WEAPON_AT, SAYING_AT}) {
            const size_t base = static_cast<size_t>(r * ENEMY_RECORD_SIZE + at);
            expected[base + 1 + image[base]] = 0;
        }
    EXPECT_EQ(read_file(), expected);
}

TEST_F(EnemyFileSave, OverLongTextsAreShownCutAndSavedUnaltered) {
    Bytes image = monster_image();
    for (size_t i = 0; i < ENEMY_RECORD_SIZE; ++i) image[i] = static_cast<uint8_t>('a' + i % 26);
    image[NAME_AT] = 255;
    image[WEAPON_AT] = 52;
    image[SAYING_AT] = 255;
    load_image(image);
    char name[NAME_TEXT_LIMIT + 1], saying[SAYING_TEXT_LIMIT + 1];
    enemy_text_copy((*table)[0], EnemyTextField::name, name);
    enemy_text_copy((*table)[0], EnemyTextField::death_saying, saying);
    EXPECT_EQ(std::string(name), std::string(reinterpret_cast<const char*>(&image[1]), 51));
    EXPECT_EQ(std::string(saying), std::string(reinterpret_cast<const char*>(&image[139]), 85));

    ASSERT_FALSE(enemy_file_save(&file, table.get()).failed());
    const Bytes saved = read_file();
    EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + ENEMY_RECORD_SIZE, image.begin()));
}

// ---- the same file, with the bytes it had --------------------------------------------------

TEST_F(EnemyFileSave, AFileChangedSinceTheLoadIsNotWrittenUnlessToldToOverwrite) {
    const struct {
        const char* what;
        Bytes now;
    } cases[] = {{"a byte changed",
                  [] {
                      Bytes b = monster_image();
                      b[5000] ^= 1;
                      return b;
                  }()},
                 {"shortened", Bytes(100, 0x11)},
                 {"only the tail grew", [] {
                      Bytes b = monster_image(ENEMY_FILE_BYTES + 10);
                      return b;
                  }()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load_image(monster_image());
        edit_every_record();
        write_file(c.now);  // in place: the same inode
        const EnemyFileError expected =
            c.now.size() >= static_cast<size_t>(ENEMY_FILE_BYTES) &&
                    std::equal(c.now.begin(), c.now.begin() + ENEMY_FILE_BYTES, monster_image().begin())
                ? EnemyFileError{}
                : changed_error(EnemyFileChange::bytes_changed);
        EXPECT_EQ(enemy_file_check(&file), expected);
        EXPECT_EQ(enemy_file_save(&file, table.get()), expected);
        if (expected.failed()) {
            EXPECT_EQ(read_file(), c.now);
            EXPECT_EQ(enemy_file_save(&file, table.get(), EnemySaveMode::overwrite), EnemyFileError{});
        }
        const Bytes saved = read_file();
        EXPECT_EQ(Bytes(saved.begin(), saved.begin() + ENEMY_FILE_BYTES), table_bytes(*table));
        EXPECT_TRUE(no_journal());
    }
}

TEST_F(EnemyFileSave, AFileReplacedSinceTheLoadIsNeverWrittenUnlessToldAndThenTheNewOneIs) {
    const Bytes image = monster_image();
    const Bytes other = monster_image(ENEMY_FILE_BYTES + 50);
    const struct {
        const char* what;
        void (*replace)();
    } cases[] = {
        {"renamed over",
         [] {
             std::filesystem::rename(ENEMY_FILE_NAME, "old-table");
             std::filesystem::copy_file("other-file", "new-table");
             std::filesystem::rename("new-table", ENEMY_FILE_NAME);
         }},
        {"a symlink swapped",
         [] {
             std::filesystem::rename(ENEMY_FILE_NAME, "old-table");
             std::filesystem::create_symlink("other-file", ENEMY_FILE_NAME);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("old-table");
        std::filesystem::remove(ENEMY_FILE_NAME);
        write_file(other, "other-file");
        load_image(image);
        edit_every_record();
        c.replace();
        EXPECT_EQ(enemy_file_check(&file), changed_error(EnemyFileChange::replaced));
        EXPECT_EQ(enemy_file_save(&file, table.get()), changed_error(EnemyFileChange::replaced));
        EXPECT_EQ(read_file("old-table"), image);
        EXPECT_EQ(read_file(ENEMY_FILE_NAME), other);

        // Told to overwrite: what the name names now is written, in place; the old file stays.
        EXPECT_EQ(enemy_file_save(&file, table.get(), EnemySaveMode::overwrite), EnemyFileError{});
        EXPECT_EQ(read_file("old-table"), image);
        Bytes expected = table_bytes(*table);
        expected.insert(expected.end(), other.begin() + ENEMY_FILE_BYTES, other.end());
        EXPECT_EQ(read_file(ENEMY_FILE_NAME), expected);
        EXPECT_TRUE(no_journal());
        // From now on the file is that one.
        EXPECT_EQ(enemy_file_check(&file), EnemyFileError{});
        std::filesystem::remove("other-file");
    }
}

// ---- error 10 ---------------------------------------------------------------------------------

TEST_F(EnemyFileSave, AFileDeletedOrReplacedByANonFileIsError10AndNothingIsCreated) {
    load_image(monster_image());
    ASSERT_EQ(unlink(ENEMY_FILE_NAME), 0);
    EXPECT_EQ(enemy_file_save(&file, table.get()), open_error(ENOENT));
    EXPECT_EQ(enemy_file_save(&file, table.get(), EnemySaveMode::overwrite), open_error(ENOENT));
    EXPECT_FALSE(std::filesystem::exists(ENEMY_FILE_NAME));

    ASSERT_EQ(mkdir(ENEMY_FILE_NAME, 0755), 0);
    const EnemyFileError directory = enemy_file_save(&file, table.get());
    EXPECT_TRUE(directory == NOT_A_REGULAR_FILE || directory == open_error(EISDIR))
        << ::testing::PrintToString(directory);
    EXPECT_TRUE(std::filesystem::is_directory(ENEMY_FILE_NAME));
    EXPECT_TRUE(std::filesystem::is_empty(ENEMY_FILE_NAME));
    ASSERT_EQ(rmdir(ENEMY_FILE_NAME), 0);

    // Opened without waiting: a FIFO cannot hang the save.
    ASSERT_EQ(mkfifo(ENEMY_FILE_NAME, 0644), 0);
    EXPECT_EQ(enemy_file_save(&file, table.get(), EnemySaveMode::overwrite), NOT_A_REGULAR_FILE);
    EXPECT_TRUE(no_journal());
}

TEST_F(EnemyFileSave, AFileMadeReadOnlySinceTheLoadIsError10AndUnchangedThenSavesOnceWritable) {
    const Bytes image = monster_image();
    load_image(image);
    edit_every_record();
    ASSERT_EQ(chmod(ENEMY_FILE_NAME, 0444), 0);
    const int code = run_in_child(
        [this] {
            const int probe = open(ENEMY_FILE_NAME, O_RDWR);
            if (probe >= 0) return CHILD_SKIP;  // permission bits do not bind this user
            return enemy_file_save(&file, table.get()) == open_error(EACCES) ? 0 : 1;
        },
        true);
    if (code == CHILD_SKIP) GTEST_SKIP() << "cannot run as a user that permission bits bind";
    EXPECT_EQ(code, 0) << "1: not error 10 for EACCES";
    EXPECT_EQ(read_file(), image);

    // Made writable from outside: the same edits save.
    ASSERT_EQ(chmod(ENEMY_FILE_NAME, 0666), 0);
    EXPECT_EQ(run_in_child([this] { return enemy_file_save(&file, table.get()).failed() ? 1 : 0; }, true), 0);
    EXPECT_EQ(read_file(), table_bytes(*table));
}

// ---- error 15 ---------------------------------------------------------------------------------

// A file-size limit below the journal's size, with SIGXFSZ at its default: the signal would
// end the program part way; the save ignores it, so the write reports the failure instead,
// before the table is touched.
TEST_F(EnemyFileSave, AFileSizeLimitFailsTheSaveWithEFBIGAndTheSignalDoesNotKill) {
    const Bytes image = monster_image();
    load_image(image);
    edit_every_record();
    for (const rlim_t bytes : {rlim_t{10240}, rlim_t{ENEMY_FILE_BYTES + 20}}) {
        SCOPED_TRACE(bytes);
        const int code = run_in_child([this, bytes] {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{bytes, bytes};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return CHILD_SKIP;
            const EnemyFileError e = enemy_file_save(&file, table.get());
            return e == data_error(EnemyFileOperation::journal, EFBIG) ? 0 : 1;
        });
        if (code == CHILD_SKIP) GTEST_SKIP() << "cannot limit the file size";
        EXPECT_EQ(code, 0) << "1: not error 15 for the journal's EFBIG; -1: killed";
        EXPECT_EQ(read_file(), image);
        EXPECT_TRUE(no_journal());
    }
}

}  // namespace
}  // namespace enemy_file_test
