// The "in use" lock: an editor holds it from the load to its end, and a second one, in
// another process, learns the first one's process number; once the first has closed, no one.
#include <sys/wait.h>
#include <unistd.h>

#include "app/enemy_file_test_util.h"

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

}  // namespace
}  // namespace enemy_file_test
