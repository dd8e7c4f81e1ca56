// Shared by vesk-table's tests: table images (the sample maker's, and one with every odd text),
// put together with the data file layer's image helpers, a fresh working folder per test,
// and the built program run as a child with its output and exit status.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/enemy_file.h"
#include "data/enemy_file_image_test_util.h"
#include "testing/other_user_posix.h"
#include "tools/sample_table.h"

namespace table_test {

using enemy_file_image::Bytes;
using enemy_file_image::EXPERIENCE_AT, enemy_file_image::HIT_POINTS_AT, enemy_file_image::SAYING_AT;
using enemy_file_image::NAME_AT, enemy_file_image::STRENGTH_AT, enemy_file_image::GOLD_AT, enemy_file_image::WEAPON_AT;
using enemy_file_image::put_number;
using enemy_file_image::put_text;
using enemy_file_image::table_bytes;

inline std::unique_ptr<EnemyTable> table_of(const Bytes& bytes) {
    auto table = std::make_unique<EnemyTable>();
    std::copy_n(bytes.begin(), ENEMY_FILE_BYTES, reinterpret_cast<uint8_t*>(table->data()));
    return table;
}

// The sample maker's table (vesk-make-sample's monsters): what the tests' messages name.
inline Bytes sample_image() {
    auto table = std::make_unique<EnemyTable>();
    sample_fill_table(table.get());
    return table_bytes(*table);
}

// The sample with every odd text the editor meets in files other tools wrote: every byte value
// in a text, NULs inside a text, texts over the limit and past their area (length byte 255),
// empty texts, left-over bytes after every terminator, negative numbers and extreme ones, and
// 40 bytes after the table.
inline Bytes odd_image() {
    Bytes file = sample_image();
    for (size_t i = 0; i < file.size(); ++i)  // no terminators: every area's unused bytes set
        if (file[i] == 0) file[i] = 0xEE;
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r) {
        put_number(file, r, STRENGTH_AT, 5 + r);  // the NULs of the numbers
        put_number(file, r, GOLD_AT, -3 * r);
        put_number(file, r, EXPERIENCE_AT, r % 2 ? INT32_MIN : INT32_MAX);
        put_number(file, r, HIT_POINTS_AT, 20 + r);
    }
    for (int b = 0; b < 256; ++b) {  // every byte value, in sayings of 16
        std::string text(16, '\0');
        for (int i = 0; i < 16; ++i) text[static_cast<size_t>(i)] = static_cast<char>((b / 16) * 16 + i);
        if (b % 16 == 0) put_text(file, b / 16, SAYING_AT, text);
    }
    put_text(file, 20, NAME_AT, std::string("Nul\0Name", 8));
    put_text(file, 21, NAME_AT, std::string(55, 'L'));    // over the limit of 51
    put_text(file, 22, WEAPON_AT, std::string(60, 'W'));  // the whole area
    put_text(file, 23, SAYING_AT, std::string(90, 's'));  // over 85
    file[24 * ENEMY_RECORD_SIZE + NAME_AT] = 255;         // past the area
    file[25 * ENEMY_RECORD_SIZE + SAYING_AT] = 255;
    put_text(file, 26, NAME_AT, "");
    put_text(file, 26, WEAPON_AT, "");
    put_text(file, 27, NAME_AT, "@0F@White `$Gold @1f@");
    put_text(file, 28, NAME_AT, "Quote \" comma , semi ; \\ back");
    put_text(file, 29, NAME_AT, " spaced ");
    file.insert(file.end(), 40, 0xA5);
    return file;
}

inline void write_file(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}
inline Bytes read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ProgramRun {
    int status;
    std::string out, err;
};

// Runs `arguments` (shell words) with vesk-table (the built one, or a copy of it) in the
// working folder, after the shell command `before` when given (as "ulimit -f 10"); `launcher`
// goes before the program.
inline ProgramRun run_table(const std::string& arguments, const std::string& before = "",
                            const std::string& launcher = "", const std::string& program = VESK_TABLE) {
    const std::string command =
        (before.empty() ? "" : before + "; ") + launcher + " '" + program + "' " + arguments + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text("out.txt"), read_text("err.txt")};
}

// A fresh working folder for each test, removed afterwards.
class TableFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = std::filesystem::current_path();
        char pattern[] = "/tmp/vesk-table-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_dir_);
        std::error_code ignored;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(dir_, ignored);
    }
    std::filesystem::path dir_;

private:
    std::filesystem::path old_dir_;
};

}  // namespace table_test
