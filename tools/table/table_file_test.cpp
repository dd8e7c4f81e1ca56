// Loading a table with the editor's refusals, and the in-place write of an import: only over
// the file that was read, only while it holds what was read, undone when it fails.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>

#include "tools/table/table_file.h"
#include "tools/table/table_test_util.h"

namespace {

using namespace table_test;

constexpr const char* OPEN_ERROR = "ERROR #0010: Unable to Open VESK Enemy Data File (t): ";
constexpr const char* READ_ERROR = "ERROR #0015: File Read Error, Unable to Load Entire File, File Corrupt (t): ";

struct LoadCase {
    const char* name;
    std::function<void()> make;  // makes "t" in the working folder
    int error;
    std::string message;
    int status;
};

using TableFileTest = TableFolderTest;

TEST_F(TableFileTest, RefusesWhatTheEditorRefusesWithItsErrorAndStatus) {
    const LoadCase cases[] = {
        {"missing", [] {}, 10, OPEN_ERROR + std::string("No such file or directory"), 1},
        {"folder", [] { std::filesystem::create_directory("t"); }, 10, OPEN_ERROR + std::string("not a regular file"), 1},
        {"fifo", [] { mkfifo("t", 0644); }, 10, OPEN_ERROR + std::string("not a regular file"), 1},
        {"empty", [] { write_file("t", {}); }, 15, READ_ERROR + std::string("0 bytes, a table has 31309"), 6},
        {"one byte short", [] { write_file("t", Bytes(ENEMY_FILE_BYTES - 1, 7)); }, 15,
         READ_ERROR + std::string("31308 bytes, a table has 31309"), 6},
    };
    for (const LoadCase& c : cases) {
        std::filesystem::remove_all("t");
        c.make();
        auto file = std::make_unique<TableFile>();
        const TableStatus status = table_file_load("t", file.get());
        EXPECT_EQ(status.error, c.error) << c.name;
        EXPECT_EQ(status.message, c.message) << c.name;
        EXPECT_EQ(table_status_exit(status), c.status) << c.name;
    }
}

TEST_F(TableFileTest, LoadsTheFirst31309BytesAndTheTailWhenAsked) {
    const Bytes image = odd_image();
    write_file("t", image);
    auto file = std::make_unique<TableFile>();
    ASSERT_EQ(table_file_load("t", file.get()).error, ENEMY_FILE_OK);
    EXPECT_EQ(table_bytes(file->table), Bytes(image.begin(), image.begin() + ENEMY_FILE_BYTES));
    EXPECT_EQ(file->size, image.size());
    EXPECT_TRUE(file->tail.empty());
    ASSERT_EQ(table_file_load("t", file.get(), true).error, ENEMY_FILE_OK);
    EXPECT_EQ(file->tail, Bytes(40, 0xA5));
}

class TableSaveTest : public TableFolderTest {
protected:
    void SetUp() override {
        TableFolderTest::SetUp();
        before_ = odd_image();
        write_file("t", before_);
        ASSERT_EQ(table_file_load("t", &loaded_).error, ENEMY_FILE_OK);
        changed_ = std::make_unique<EnemyTable>(loaded_.table);
        enemy_file_store_number(&(*changed_)[3], EnemyNumberField::gold, 12345);
        after_ = before_;
        put_le32(after_, 3, GOLD_AT, 12345);
    }
    Bytes before_, after_;
    TableFile loaded_;
    std::unique_ptr<EnemyTable> changed_;
};

TEST_F(TableSaveTest, WritesInPlaceAndKeepsTheBytesAfterTheTable) {
    struct stat st_before {}, st_after {};
    ASSERT_EQ(stat("t", &st_before), 0);
    const TableStatus status = table_file_save(loaded_, *changed_);
    EXPECT_EQ(status.error, ENEMY_FILE_OK) << status.message;
    EXPECT_EQ(read_file("t"), after_);
    ASSERT_EQ(stat("t", &st_after), 0);
    EXPECT_EQ(st_after.st_ino, st_before.st_ino);
}

struct Interference {
    const char* name;
    std::function<void()> act;
    const char* why;
};

TEST_F(TableSaveTest, NeverWritesOverATableThatChangedOrWasReplaced) {
    const Interference cases[] = {
        {"changed in place", [] {
             Bytes now = read_file("t");
             now[100] ^= 1;
             write_file("t", now);
         }, "the table was changed after it was read; nothing was written"},
        {"renamed over", [] {
             write_file("u", read_file("t"));
             std::filesystem::rename("u", "t");
         }, "the file was replaced after it was read; nothing was written"},
        {"a symlink to another file", [] {
             write_file("other", read_file("t"));
             std::filesystem::remove("t");
             std::filesystem::create_symlink("other", "t");
         }, "the file was replaced after it was read; nothing was written"},
    };
    for (const Interference& c : cases) {
        std::filesystem::remove("t");
        std::filesystem::remove("other");
        write_file("t", before_);
        ASSERT_EQ(table_file_load("t", &loaded_).error, ENEMY_FILE_OK);
        c.act();
        const Bytes target = read_file("t");
        const TableStatus status = table_file_save(loaded_, *changed_);
        EXPECT_EQ(status.error, TABLE_FILE_CHANGED) << c.name;
        EXPECT_EQ(status.message, std::string("the table t is not as it was read: ") + c.why) << c.name;
        EXPECT_EQ(table_status_exit(status), 2);
        EXPECT_EQ(read_file("t"), target) << c.name;
    }
}

// Runs `body` in a child (as the unprivileged user 65534 with `unprivileged`) and returns its
// exit code; 77 when the child could not become that user.
int in_child(const std::function<int()>& body, bool unprivileged) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
            _exit(77);
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(TableSaveTest, AReadOnlyTableIsRefusedWithError10AndLeftAsItWas) {
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(chmod("t", 0444), 0);
    const int code = in_child([&] {
        if (access("t", W_OK) == 0) return 77;  // permission bits do not bind this user
        const TableStatus status = table_file_save(loaded_, *changed_);
        return status.message == OPEN_ERROR + std::string("Permission denied") ? table_status_exit(status) : 99;
    }, true);
    if (code == 77) GTEST_SKIP() << "permission bits do not bind here";
    EXPECT_EQ(code, 1);
    EXPECT_EQ(read_file("t"), before_);
}

// A file-size limit below the table's size stops the write part way (SIGXFSZ ignored, as
// vesk-table does): error 15, and the bytes it managed to write are put back.
TEST_F(TableSaveTest, AWriteStoppedByASizeLimitIsPutBack) {
    enemy_file_store_number(&(*changed_)[130], EnemyNumberField::gold, 777);  // past the limit
    const int code = in_child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10240, 10240};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 77;
        const TableStatus status = table_file_save(loaded_, *changed_);
        const bool said = status.message.ends_with("File too large; the table was put back as it was");
        return status.error == ENEMY_FILE_DATA_ERROR && said ? table_status_exit(status) : 99;
    }, false);
    EXPECT_EQ(code, 6);
    EXPECT_EQ(read_file("t"), before_);
}

}  // namespace
