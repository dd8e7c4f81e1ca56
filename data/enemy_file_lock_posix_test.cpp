// The "in use" lock: an editor holds it from the load to its end, and a second one, in
// another process, learns the first one's process number; once the first has closed, no one.
// A file system without locks is used without them, and says so.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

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
        os.lock = [](int, EnemyLockByte, EnemyLockKind, long* holder) {
            *holder = 0;
            return g_error;
        };
        os.lock_holder = [](int, EnemyLockByte, long* holder) {
            *holder = 0;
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

// Any other failure of the save lock is no licence to go on.
TEST_F(EnemyFileTest, ALockThatFailsOtherwiseFailsTheOpen) {
    write_file(monster_image());
    EnemyFileOs os = ENEMY_FILE_SYSTEM_CALLS;
    os.lock = [](int, EnemyLockByte, EnemyLockKind, long* holder) {
        *holder = 0;
        return EIO;
    };
    enemy_file_set_os(&os);
    EnemyFile file;
    EXPECT_EQ(enemy_file_open(&file), (EnemyFileError{ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::lock, EIO}));
    enemy_file_set_os(nullptr);
}

}  // namespace
}  // namespace enemy_file_test
