// Shared by the data file's tests: a fresh working directory and an emulated PC with the
// global screen for every test, file images written by hand (independently of the module),
// and children that run as an unprivileged user.
#pragma once

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/enemy_file.h"
#include "testing/headless_console.h"
#include "screen/pc/machine.h"
#include "screen/pc/pc.h"
#include "screen/text_screen.h"

namespace enemy_file_test {

using Bytes = std::vector<uint8_t>;

inline constexpr int NAME_AT = 0, STRENGTH_AT = 61, GOLD_AT = 65, WEAPON_AT = 69;
inline constexpr int EXPERIENCE_AT = 130, HIT_POINTS_AT = 134, SAYING_AT = 138;

inline constexpr const char* OPEN_ERROR_ROW =
    "\xFE ERROR #0010: Unable to Open VESK Enemy Data File (VENEMY.DAT)...";
inline constexpr const char* READ_ERROR_ROW =
    "\xFE ERROR #0015: File Read Error, Unable to Load Entire File, File Corrupt...";
inline constexpr const char* WRITE_ERROR_ROW =
    "\xFE ERROR #0015: File Write Error, Unable to Save Entire File, File Corrupt...";

// A length-prefixed text at `at` of record `record` of a file image.
inline void put_text(Bytes& file, int record, int at, const std::string& text) {
    const size_t base = static_cast<size_t>(record * ENEMY_RECORD_SIZE + at);
    file[base] = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i) file[base + 1 + i] = static_cast<uint8_t>(text[i]);
}

inline void put_le32(Bytes& file, int record, int at, uint32_t value) {
    const size_t base = static_cast<size_t>(record * ENEMY_RECORD_SIZE + at);
    for (int i = 0; i < 4; ++i) file[base + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A file image of invented monsters; every unused byte of a text area is 0xEE, so that a test
// sees each byte the module writes there.
inline Bytes monster_image(size_t size = ENEMY_FILE_BYTES) {
    static const char* const kinds[] = {"Puddle Gnasher", "Lint Goblin", "Rust Moth", "Fen Lurker"};
    Bytes file(size, 0xEE);
    for (int r = 0; r < ENEMY_RECORD_COUNT && (r + 1) * ENEMY_RECORD_SIZE <= static_cast<int>(size); ++r) {
        put_text(file, r, NAME_AT, std::string(kinds[r % 4]) + " " + std::to_string(r));
        put_le32(file, r, STRENGTH_AT, static_cast<uint32_t>(5 + r));
        put_le32(file, r, GOLD_AT, static_cast<uint32_t>(-3 * r));  // some negative
        put_text(file, r, WEAPON_AT, r % 2 ? "Chipped Ladle" : "Damp Rope");
        put_le32(file, r, EXPERIENCE_AT, static_cast<uint32_t>(1000 * r));
        put_le32(file, r, HIT_POINTS_AT, static_cast<uint32_t>(20 + r));
        put_text(file, r, SAYING_AT, "Squelch number " + std::to_string(r) + "!");
    }
    return file;
}

inline Bytes table_bytes(const EnemyTable& table) {
    Bytes out;
    for (const EnemyRecord& r : table) out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    return out;
}

inline void write_file(const Bytes& bytes, const char* path = ENEMY_FILE_NAME) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes read_file(const char* path = ENEMY_FILE_NAME) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Row `row` (0-based) of text page 0, up to its last non-blank character.
inline std::string row_text(int row) {
    const uint8_t* page = pc_text_page(0);
    std::string s;
    for (int c = 0; c < 80; ++c) s += static_cast<char>(page[2 * (80 * row + c)]);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}
inline uint8_t attr_at(int column, int row) { return pc_text_page(0)[2 * (80 * row + column) + 1]; }

// The exit code of a child whose precondition could not be set up.
inline constexpr int CHILD_SKIP = 77;

// Runs `body` in a child process and returns its exit code (-1 if it did not exit). With
// `unprivileged`, the child first becomes uid and gid 65534 when it runs as root, so that
// permission bits bind it; `body` checks that they do and returns CHILD_SKIP otherwise.
inline int run_in_child(const std::function<int()>& body, bool unprivileged = false) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (unprivileged && geteuid() == 0) {
            const gid_t nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
                setresuid(nobody, nobody, nobody) != 0)
                _exit(CHILD_SKIP);
        }
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A fresh working directory (open to other users, for the unprivileged children) and a
// started PC with the global screen, for each test.
class EnemyFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = std::filesystem::current_path();
        char pattern[] = "/tmp/vesk-enemy-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ASSERT_EQ(chmod(pattern, 0755), 0);
        std::filesystem::current_path(dir_);
        pc_machine_start(&console_);
        screen_construct(&g_screen);
    }
    void TearDown() override {
        enemy_file_set_io(nullptr);
        screen_destroy(&g_screen, 0);
        pc_machine_stop();
        std::filesystem::current_path(old_dir_);
        std::error_code ignored;
        std::filesystem::permissions(dir_ / ENEMY_FILE_NAME, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }

    // Loads VENEMY.DAT as the editor does at start-up.
    static bool load(EnemyTable* table) {
        FILE* file = enemy_file_open();
        if (file == nullptr) return false;
        if (!enemy_file_read_table(file, table)) return false;
        enemy_file_terminate_texts(table);
        return true;
    }

    HeadlessConsole console_;
    std::filesystem::path dir_;

private:
    std::filesystem::path old_dir_;
};

}  // namespace enemy_file_test
