// Saves killed at random moments: a child saves the two tables A and B in turn, for ever, and
// is killed with SIGKILL after a random pause; the next open must find the whole of A or the
// whole of B, never a mix, and no journal left. A bounded number of kills, and nothing timed:
// the pauses only spread the kills over every step of the save.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <random>

#include "data/enemy_file_test_util.h"

namespace enemy_file_test {
namespace {

constexpr int KILLS = 200;
constexpr int LONGEST_PAUSE_US = 20'000;

[[noreturn]] void save_for_ever(const Bytes& a, const Bytes& b) {
    auto table = std::make_unique<EnemyTable>();
    for (;;) {
        EnemyFile file;
        if (enemy_file_open(&file).failed() || enemy_file_read_table(&file, table.get()).failed()) _exit(2);
        const Bytes& next = table_bytes(*table) == a ? b : a;
        std::memcpy(table->data(), next.data(), ENEMY_FILE_BYTES);
        if (enemy_file_save(&file, table.get()).failed()) _exit(3);
    }
}

TEST_F(EnemyFileTest, SavesKilledAtRandomMomentsLeaveTheWholeOldOrNewTable) {
    const Bytes a = monster_image();
    Bytes b = a;
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r) put_number(b, r, GOLD_AT, 777000 + r);
    write_file(a);
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pause(0, LONGEST_PAUSE_US);
    int restored = 0, torn_journals = 0, as_a = 0;
    for (int kill_number = 0; kill_number < KILLS; ++kill_number) {
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) save_for_ever(a, b);
        usleep(static_cast<useconds_t>(pause(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: status " << status;

        EnemyFile file;
        ASSERT_EQ(enemy_file_open(&file), EnemyFileError{}) << "kill " << kill_number;
        restored += file.recovery.outcome == EnemyRecoveryOutcome::restored;
        torn_journals += file.recovery.outcome == EnemyRecoveryOutcome::torn_removed;
        const Bytes now = read_file();
        ASSERT_TRUE(now == a || now == b) << "a torn table after kill " << kill_number;
        as_a += now == a;
        ASSERT_FALSE(std::filesystem::exists(std::string(ENEMY_FILE_NAME) + "-journal"));
    }
    std::cout << KILLS << " kills: " << restored << " put back from a whole journal, " << torn_journals
              << " torn journals removed, " << as_a << " times table A, " << KILLS - as_a << " B\n";
    RecordProperty("restored", restored);
    RecordProperty("torn_journals", torn_journals);
}

}  // namespace
}  // namespace enemy_file_test
