// The "in use" lock: an editor holds it from the load to its end, and a second one, in
// another process, learns the first one's process number; once the first has closed, no one.
// A file system without locks is used without them, and says so. A lock that only reading
// needs stops no writer.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/enemy_file_test_util.h"

namespace enemy_file_test {
namespace {

TEST_F(EnemyFileTest, ASecondEditorLearnsWhoHoldsTheTable) {
    write_file(monster_image());
    auto file = std::make_unique<EnemyFile>();
    ASSERT_EQ(enemy_file_open(file.get()), EnemyFileError{});
    EXPECT_EQ(file->in_use_by, 0);
    const long parent = static_cast<long>(getpid());
    EXPECT_EQ(run_in_child([parent] {
                  EnemyFile second;
                  if (enemy_file_open(&second).failed()) return 2;
                  return second.in_use_by == parent ? 0 : 1;
              }),
              0)
        << "1: not told the holder's process number";

    enemy_file_close(file.get());
    EXPECT_EQ(run_in_child([] {
                  EnemyFile second;
                  if (enemy_file_open(&second).failed()) return 2;
                  return second.in_use_by == 0 ? 0 : 1;
              }),
              0)
        << "1: still in use after the first one closed";
}

// Some network and FUSE file systems have no byte-range locks: every lock call says so.
TEST_F(EnemyFileTest, WithoutLocksTheTableOpensAndSavesAndSaysSo) {
    const Bytes image = monster_image();
    for (const int error : {ENOLCK, EOPNOTSUPP}) {
        SCOPED_TRACE(std::strerror(error));
        write_file(image);
        static int g_error;
        g_error = error;
        EnemyFileOs os = ENEMY_FILE_SYSTEM_CALLS;
        os.lock = [](int, EnemyLockByte, EnemyLockKind, EnemyLockHolder* holder) {
            *holder = {};
            return g_error;
        };
        os.lock_holder = [](int, EnemyLockByte, EnemyLockHolder* holder) {
            *holder = {};
            return g_error;
        };
        enemy_file_set_os(&os);
        for (const EnemyOpenMode mode : {EnemyOpenMode::read, EnemyOpenMode::edit}) {
            EnemyFile file;
            ASSERT_EQ(enemy_file_open(ENEMY_FILE_NAME, &file, mode), EnemyFileError{});
            EXPECT_TRUE(file.locks_unsupported);
            EXPECT_EQ(file.in_use_by, 0);
        }
        EnemyFile file;
        auto table = std::make_unique<EnemyTable>();
        ASSERT_EQ(load(table.get(), &file), EnemyFileError{});
        enemy_file_store_number(&(*table)[2], EnemyNumberField::gold, 77);
        EXPECT_EQ(enemy_file_save(&file, table.get()), EnemyFileError{});
        EXPECT_EQ(get_number(read_file(), 2, GOLD_AT), 77);
        enemy_file_set_os(nullptr);
    }
}

// Any other failure of the save lock is no licence to go on, and is said as what it is: the
// lock call failed, not another program's lock.
TEST_F(EnemyFileTest, ALockThatFailsOtherwiseFailsTheOpenAndSaysWhy) {
    write_file(monster_image());
    EnemyFileOs os = ENEMY_FILE_SYSTEM_CALLS;
    os.lock = [](int, EnemyLockByte, EnemyLockKind, EnemyLockHolder* holder) {
        *holder = {};
        return EIO;
    };
    enemy_file_set_os(&os);
    EnemyFile file;
    const EnemyFileError opened = enemy_file_open(&file);
    enemy_file_set_os(nullptr);
    EXPECT_EQ(opened, (EnemyFileError{ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::lock, EIO}));
    for (const EnemyFailureWhen when : {EnemyFailureWhen::load, EnemyFailureWhen::save})
        EXPECT_EQ(enemy_failure_text(enemy_file_describe_failure(opened, when)),
                  "the table's lock could not be taken: Input/output error");
    const EnemyFileError held{ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::lock, EAGAIN};
    EXPECT_EQ(enemy_failure_text(enemy_file_describe_failure(held, EnemyFailureWhen::save)),
              "another program kept the table locked for its save: Resource temporarily unavailable");
}

// Another process, with the table open for reading only, holding a read lock on `start` and
// `length` bytes (0: to the end) until the object goes; as the other user when the test runs as
// root, who may read the table and not write it.
class ReaderHoldingALock {
public:
    ReaderHoldingALock(off_t start, off_t length) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0) return;
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            close(release_[1]);
            if (geteuid() == 0 && !become_other_user()) _exit(1);
            const int fd = open(ENEMY_FILE_NAME, O_RDONLY);
            flock lock{};
            lock.l_type = F_RDLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = start;
            lock.l_len = length;
            const char said =
                fd >= 0 && open(ENEMY_FILE_NAME, O_RDWR) < 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
            (void)!write(ready[1], &said, 1);
            char ignored;
            (void)!read(release_[0], &ignored, 1);
            _exit(0);
        }
        char said = 'n';
        close(release_[0]);
        close(ready[1]);
        held_ = read(ready[0], &said, 1) == 1 && said == 'y';
        close(ready[0]);
    }
    ~ReaderHoldingALock() {
        close(release_[1]);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    ReaderHoldingALock(const ReaderHoldingALock&) = delete;
    ReaderHoldingALock& operator=(const ReaderHoldingALock&) = delete;
    bool held() const { return held_; }
    long pid() const { return static_cast<long>(pid_); }

private:
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool held_ = false;
};

// A read lock needs only read access: anyone who may read the table can take one. Wherever it
// lies, it keeps no editor from opening and saving the table, names no editor, and is said.
TEST_F(EnemyFileTest, AReadLockOfSomeoneWhoMayOnlyReadTheTableStopsNoWriter) {
    constexpr off_t LOCK_BYTES = off_t{1} << 30;
    const struct {
        off_t start, length;
        const char* what;
    } cases[] = {
        {LOCK_BYTES, 1, "the in-use byte"},
        {LOCK_BYTES + 1, 1, "the save byte"},
        {0, 0, "the whole file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(monster_image());
        ASSERT_EQ(chmod(ENEMY_FILE_NAME, 0644), 0);
        const ReaderHoldingALock reader(c.start, c.length);
        if (!reader.held()) GTEST_SKIP() << "no process here may only read the table (permission bits do not bind)";
        for (const EnemyOpenMode mode : {EnemyOpenMode::read, EnemyOpenMode::edit}) {
            EnemyFile file;
            ASSERT_EQ(enemy_file_open(ENEMY_FILE_NAME, &file, mode), EnemyFileError{});
            EXPECT_EQ(file.in_use_by, 0) << "the reader was taken for an editor";
        }
        EnemyFile file;
        auto table = std::make_unique<EnemyTable>();
        ASSERT_EQ(load(table.get(), &file), EnemyFileError{});
        EXPECT_EQ(file.read_lock_by, reader.pid());
        const std::vector<std::string> notes = enemy_file_open_notes(file);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0],
                  "VENEMY.DAT: process " + std::to_string(reader.pid()) +
                      " holds a read lock on the table's lock bytes, which needs no write access and is no "
                      "editor's: passed over; while it stays, two editors on this table are not told of each other");
        enemy_file_store_number(&(*table)[2], EnemyNumberField::gold, 77);
        EXPECT_EQ(enemy_file_save(&file, table.get()), EnemyFileError{});
        EXPECT_EQ(get_number(read_file(), 2, GOLD_AT), 77);
    }
}

}  // namespace
}  // namespace enemy_file_test
