// The save: what it writes and what it leaves alone, and every way it can fail: the file gone
// or not writable (error 10), the write cut short by the system or a flush, fsync or close that
// fails (error 15), each leaving the file as it was and never reported as a success.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include "app/enemy_file_test_util.h"

namespace enemy_file_test {
namespace {

// The tests load an image, alter the table or the file on disk, save, and then look at the file
// itself, since the returned error alone would not show a half-written or replaced file.
class EnemyFileSave : public EnemyFileTest {
protected:
    // Writes `image` as VENEMY.DAT and loads it.
    void load_image(const Bytes& image) {
        write_file(image);
        ASSERT_FALSE(load(table.get()).failed());
    }
    // A change to every record, so that a save that did not happen, or happened in part, shows.
    void edit_every_record() {
        // monster_image gives hit points of 20 + r and the weapons Chipped Ladle and Damp Rope, so
        // neither new value equals an old one in any record.
        for (EnemyRecord& r : *table) {
            enemy_file_store_number(&r, EnemyNumberField::hit_points, -999);
            enemy_file_store_text(&r, EnemyTextField::weapon, "Soup Spoon");
        }
    }
    std::unique_ptr<EnemyTable> table = std::make_unique<EnemyTable>();
};

TEST_F(EnemyFileSave, WritesTheTableInPlaceKeepingTheFilesIdentityAndTail) {
    Bytes image = monster_image(ENEMY_FILE_BYTES + 300);
    for (size_t i = ENEMY_FILE_BYTES; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7);
    load_image(image);
    ASSERT_EQ(chmod(ENEMY_FILE_NAME, 0640), 0);
    // A second hard link tells writing in place from replacing: a new file renamed over the old
    // would leave second-name with the old bytes, change the inode number and drop the link count
    // to 1.
    ASSERT_EQ(link(ENEMY_FILE_NAME, "second-name"), 0);
    struct stat before {};
    ASSERT_EQ(stat(ENEMY_FILE_NAME, &before), 0);
    enemy_file_store_text(&(*table)[42], EnemyTextField::name, "Elk");
    enemy_file_store_number(&(*table)[130], EnemyNumberField::gold, -5);

    EXPECT_EQ(enemy_file_save(table.get()), EnemyFileError{});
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
}

TEST_F(EnemyFileSave, WritesBackWhatWasReadWithTerminatorsAndUneditedNegativeNumbers) {
    Bytes image = monster_image();
    // Replaces the 14 and 29 that monster_image gives record 9 with numbers that a clamp on load
    // or save would change.
    put_number(image, 9, STRENGTH_AT, INT32_MIN);
    put_number(image, 9, HIT_POINTS_AT, -1);
    load_image(image);
    EXPECT_EQ(enemy_number((*table)[9], EnemyNumberField::strength), INT32_MIN);
    EXPECT_EQ(enemy_number((*table)[9], EnemyNumberField::hit_points), -1);
    ASSERT_FALSE(enemy_file_save(table.get()).failed());

    // Only the byte after each text changed: 0xEE became its NUL.
    Bytes expected = image;
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r)
        for (int at : {NAME_AT, WEAPON_AT, SAYING_AT}) {
            // Record 0's name, Puddle Gnasher 0, has 16 characters: its length byte is at 0, its
            // text at 1 to 16, and the NUL at 0 + 1 + 16 = 17.
            const size_t base = static_cast<size_t>(r * ENEMY_RECORD_SIZE + at);
            expected[base + 1 + image[base]] = 0;
        }
    EXPECT_EQ(read_file(), expected);
}

TEST_F(EnemyFileSave, OverLongTextsAreShownCutAndSavedUnaltered) {
    Bytes image = monster_image();
    for (size_t i = 0; i < ENEMY_RECORD_SIZE; ++i) image[i] = static_cast<uint8_t>('a' + i % 26);
    // All three lengths pass their limits of 51, 51 and 85. A NUL placed after 255 characters
    // would land at byte 256, far outside the name's area, which ends where the strength starts at
    // 61.
    image[NAME_AT] = 255;
    image[WEAPON_AT] = 52;
    image[SAYING_AT] = 255;
    load_image(image);
    char name[NAME_TEXT_LIMIT + 1], saying[SAYING_TEXT_LIMIT + 1];
    enemy_text_copy((*table)[0], EnemyTextField::name, name);
    enemy_text_copy((*table)[0], EnemyTextField::death_saying, saying);
    EXPECT_EQ(std::string(name), std::string(reinterpret_cast<const char*>(&image[1]), 51));
    EXPECT_EQ(std::string(saying), std::string(reinterpret_cast<const char*>(&image[139]), 85));

    ASSERT_FALSE(enemy_file_save(table.get()).failed());
    const Bytes saved = read_file();
    // Only record 0 is compared, because the other records have lengths within the limits and gain
    // their NULs.
    EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + ENEMY_RECORD_SIZE, image.begin()));
}

TEST_F(EnemyFileSave, AFileShortenedSinceTheLoadGetsTheWholeTable) {
    load_image(monster_image());
    write_file(Bytes(100, 0x11));
    EXPECT_EQ(enemy_file_save(table.get()), EnemyFileError{});
    EXPECT_EQ(read_file(), table_bytes(*table));
}

// ---- error 10 ---------------------------------------------------------------------------------

TEST_F(EnemyFileSave, AFileDeletedOrReplacedSinceTheLoadIsError10AndNothingIsCreated) {
    load_image(monster_image());
    ASSERT_EQ(unlink(ENEMY_FILE_NAME), 0);
    EXPECT_EQ(enemy_file_save(table.get()), open_error(ENOENT));
    EXPECT_FALSE(std::filesystem::exists(ENEMY_FILE_NAME));

    // The emptiness check also shows that no temporary file was left in the directory. It has to
    // go before mkfifo, which fails on a taken name.
    ASSERT_EQ(mkdir(ENEMY_FILE_NAME, 0755), 0);
    EXPECT_EQ(enemy_file_save(table.get()), NOT_A_REGULAR_FILE);
    EXPECT_TRUE(std::filesystem::is_directory(ENEMY_FILE_NAME));
    EXPECT_TRUE(std::filesystem::is_empty(ENEMY_FILE_NAME));
    ASSERT_EQ(rmdir(ENEMY_FILE_NAME), 0);

    ASSERT_EQ(mkfifo(ENEMY_FILE_NAME, 0644), 0);
    EXPECT_EQ(enemy_file_save(table.get()), NOT_A_REGULAR_FILE);
}

TEST_F(EnemyFileSave, AFileMadeReadOnlySinceTheLoadIsError10AndUnchanged) {
    const Bytes image = monster_image();
    load_image(image);
    edit_every_record();
    ASSERT_EQ(chmod(ENEMY_FILE_NAME, 0444), 0);
    // Giving up root cannot be undone within the process, so it happens in a child, which gets the
    // edited table through fork. A skip or failed check there would not reach the test, so the
    // exit code carries the outcome.
    const int code = run_in_child(
        [this] {
            const int probe = open(ENEMY_FILE_NAME, O_RDWR);
            if (probe >= 0) return CHILD_SKIP;  // permission bits do not bind this user
            return enemy_file_save(table.get()) == open_error(EACCES) ? 0 : 1;
        },
        true);
    if (code == CHILD_SKIP) GTEST_SKIP() << "cannot run as a user that permission bits bind";
    EXPECT_EQ(code, 0) << "1: not error 10 for EACCES";
    EXPECT_EQ(read_file(), image);
}

// ---- error 15 ---------------------------------------------------------------------------------

// The system stops the write part way: the file may not grow past 25,000 bytes, and the
// signal that would end the program is ignored, so the write itself reports the failure.
TEST_F(EnemyFileSave, AWriteCutShortByTheSystemIsError15AndTheFileKeepsItsOldBytes) {
    const Bytes image = monster_image();
    load_image(image);
    edit_every_record();
    // The file has 20,000 bytes and may grow to 25,000, less than the table needs. The write can
    // thus replace the old bytes and add 5,000 before EFBIG, so keeping the old file takes both
    // restoring bytes and cutting the length back.
    const Bytes old(image.begin(), image.begin() + 20000);
    write_file(old);
    const int code = run_in_child([this] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{25000, 25000};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return CHILD_SKIP;
        return enemy_file_save(table.get()) == data_error(EnemyFileOperation::write, EFBIG) ? 0 : 1;
    });
    if (code == CHILD_SKIP) GTEST_SKIP() << "cannot limit the file size";
    EXPECT_EQ(code, 0) << "1: not error 15 for the write's EFBIG";
    EXPECT_EQ(read_file(), old);
}

// Interposed stdio calls: each does the real work, then the chosen one fails once.
enum class Failing { write, flush, sync, close };
Failing g_failing;
int g_failures;

// Fails the chosen call once and lets later ones through, so that the work of putting the old
// bytes back can succeed. errno is set because the save's error carries it.
bool fails_now(Failing call) {
    if (g_failing != call || g_failures > 0) return false;
    ++g_failures;
    errno = EIO;
    return true;
}

size_t half_write(const void* data, size_t size, size_t count, FILE* file) {
    if (!fails_now(Failing::write)) return ENEMY_FILE_STDIO.write(data, size, count, file);
    // Half of the items really reach the stream, so there is something to undo: a count of 10
    // writes 5 and returns 5. errno is set again because the real write may change it.
    const size_t done = ENEMY_FILE_STDIO.write(data, size, count / 2, file);
    errno = EIO;
    return done;
}
// The real flush comes first, so the new bytes have left the buffer when the failure is reported,
// and errno is set last, where nothing overwrites it.
int failing_flush(FILE* file) {
    const int result = ENEMY_FILE_STDIO.flush(file);
    return fails_now(Failing::flush) ? EOF : result;
}
int failing_sync(FILE* file) {
    const int result = ENEMY_FILE_STDIO.sync(file);
    return fails_now(Failing::sync) ? -1 : result;
}
// The stream is really closed even when a failure is reported, as with fclose, so the old bytes
// cannot be put back through it.
int failing_close(FILE* file) {
    const int result = ENEMY_FILE_STDIO.close(file);
    return fails_now(Failing::close) ? EOF : result;
}

FILE* real_open(const char* path, const char* mode) { return ENEMY_FILE_STDIO.open(path, mode); }
size_t real_read(void* data, size_t size, size_t count, FILE* file) {
    return ENEMY_FILE_STDIO.read(data, size, count, file);
}

// The entries go by position; flush, sync and close share one signature, so a swap would compile
// and fail the wrong call.
constexpr EnemyFileIo FAILING_IO = {real_open,     real_read,    half_write,
                                    failing_flush, failing_sync, failing_close};

TEST_F(EnemyFileSave, AFailedWriteFlushFsyncOrCloseIsError15AndTheFileKeepsItsOldBytes) {
    const struct {
        Failing call;
        EnemyFileOperation operation;
        const char* what;
    } cases[] = {{Failing::write, EnemyFileOperation::write, "write"},
                 {Failing::flush, EnemyFileOperation::flush, "flush"},
                 {Failing::sync, EnemyFileOperation::sync, "fsync"},
                 {Failing::close, EnemyFileOperation::close, "close"}};
    Bytes image = monster_image(ENEMY_FILE_BYTES + 64);
    load_image(image);
    edit_every_record();
    for (const auto& c : cases) {
        write_file(image);
        g_failing = c.call;
        g_failures = 0;
        enemy_file_set_io(&FAILING_IO);
        EXPECT_EQ(enemy_file_save(table.get()), data_error(c.operation, EIO)) << c.what;
        enemy_file_set_io(nullptr);
        // fails_now stops at one, so the count says whether the save reached the call, not how
        // often.
        EXPECT_EQ(g_failures, 1) << c.what << " was never called";
        EXPECT_EQ(read_file(), image) << c.what;

        // A second save meets the same failure and again does not report a success.
        g_failures = 0;
        enemy_file_set_io(&FAILING_IO);
        EXPECT_TRUE(enemy_file_save(table.get()).failed()) << c.what;
        enemy_file_set_io(nullptr);
    }
}

}  // namespace
}  // namespace enemy_file_test
