// Shared by the data file layer's tests: a fresh working directory for every test, the sample
// file image they load and readable comparisons of error values; children that run as another
// user come from testing/other_user_posix.h. Nothing here needs the screen: the layer prints
// nothing.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "data/enemy_file.h"
#include "data/enemy_file_image_test_util.h"
#include "platform/file_calls.h"
#include "testing/other_user_posix.h"
#include "testing/temp_dir.h"

// How a failed comparison shows an error value.
inline void PrintTo(const EnemyFileError& e, std::ostream* os) {
    *os << "{line " << e.line << ", operation " << static_cast<int>(e.operation) << ", errno " << e.system_error << " ("
        << std::strerror(e.system_error) << "), change " << static_cast<int>(e.change)
        << (e.file_unchanged ? ", file unchanged}" : ", file changed}");
}

namespace enemy_file_test {

using namespace enemy_file_image;

// The errors the layer reports. A short file is a short read without a system error; a name
// that is not a regular file has no errno either.
inline EnemyFileError open_error(int system_error) {
    return {ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::open, system_error};
}
inline constexpr EnemyFileError NOT_A_REGULAR_FILE{ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::file_type, 0};
inline constexpr EnemyFileError SHORT_FILE{ENEMY_FILE_DATA_ERROR, EnemyFileOperation::read, 0};
inline EnemyFileError data_error(EnemyFileOperation operation, int system_error) {
    return {ENEMY_FILE_DATA_ERROR, operation, system_error};
}
inline EnemyFileError changed_error(EnemyFileChange change) {
    EnemyFileError e{ENEMY_FILE_CHANGED};
    e.change = change;
    return e;
}

// A file image of invented monsters; every unused byte of a text area is 0xEE, so that a test
// sees each byte the layer writes there.
inline Bytes monster_image(size_t size = ENEMY_FILE_BYTES) {
    static const char* const kinds[] = {"Puddle Gnasher", "Lint Goblin", "Rust Moth", "Fen Lurker"};
    return build_image(
        [](int r) {
            return MonsterFields{std::string(kinds[r % 4]) + " " + std::to_string(r),
                                 5 + r,
                                 -3 * r,  // some negative
                                 r % 2 ? "Chipped Ladle" : "Damp Rope",
                                 1000 * r,
                                 20 + r,
                                 "Squelch number " + std::to_string(r) + "!"};
        },
        0xEE, size);
}

// A fresh working directory for each test, open to other users for the unprivileged children,
// with a state folder of its own (XDG_STATE_HOME); the real system calls again after each test.
class EnemyFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
        ASSERT_EQ(chmod(state_.path().c_str(), 0777), 0);
        setenv("XDG_STATE_HOME", state_.path().c_str(), 1);
    }
    void TearDown() override {
        enemy_file_set_os(nullptr);
        unsetenv("XDG_STATE_HOME");
    }

    // Loads VENEMY.DAT as the editor does at start-up, into `file`.
    static EnemyFileError load(EnemyTable* table, EnemyFile* file) {
        EnemyFileError error = enemy_file_open(file);
        if (!error.failed()) error = enemy_file_read_table(file, table);
        if (!error.failed()) enemy_file_terminate_texts(table);
        return error;
    }
    static EnemyFileError load(EnemyTable* table) {
        EnemyFile file;
        return load(table, &file);
    }
    // The state folder's journals (its vesk-edit folder).
    std::string state_journals() const { return state_.path() + "/vesk-edit"; }

    TempDir dir_{"enemy-file"};
    TempDir state_{"enemy-file-state"};

private:
    InDirectory in_dir_{dir_.path()};
};

}  // namespace enemy_file_test
