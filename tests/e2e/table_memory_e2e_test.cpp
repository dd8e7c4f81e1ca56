// vesk-table's imports of files built to exhaust memory, each under the 16 MiB input cap: a
// JSON file of 8 MiB of '[' then 8 MiB of ']', CSV files of 8 million lines of "1" and of one
// line of 8 million fields, and a CSV cell of 16 MiB of control bytes. The real program
// refuses each with its place, leaves the table as it was, and never comes near the gigabytes
// a reader building every array, row or field would take, nor the message of a cell escaped
// byte by byte. Its peak memory is read from wait4's account of the child, which holds with
// or without AddressSanitizer; an address-space limit as `ulimit -v 300000` sets is added
// where the build has none (AddressSanitizer reserves terabytes of it at the start, and would
// fail to start under it).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/pty_process.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/table_folder.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
constexpr bool ADDRESS_SANITIZER = __has_feature(address_sanitizer);
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif

constexpr rlim_t ADDRESS_SPACE_LIMIT = 300000 * 1024;  // ulimit -v 300000
constexpr long PEAK_LIMIT_KB = 200 * 1024;

// A run of `times` copies of `unit` in a file.
struct Piece {
    std::string unit;
    size_t times;
};

// Written a block at a time, so that the test itself never holds the 16 MiB: a child forked
// from it starts with its memory, and wait4 would count that as the program's.
void write_pieces(const std::string& path, const std::vector<Piece>& pieces) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    for (const Piece& piece : pieces) {
        const size_t per_block = std::max<size_t>(1, 64 * 1024 / piece.unit.size());
        std::string block;
        for (size_t i = 0; i < per_block; ++i) block += piece.unit;
        for (size_t left = piece.times; left > 0;) {
            const size_t units = std::min(left, per_block);
            const size_t bytes = units * piece.unit.size();
            ASSERT_EQ(std::fwrite(block.data(), 1, bytes, out), bytes);
            left -= units;
        }
    }
    ASSERT_EQ(std::fclose(out), 0);
}

struct MeasuredRun {
    ExitStatus status;
    long peak_kb = 0;  // the child's largest resident set
};

// vesk-table with `arguments` in the folder, its output and errors in out.txt and err.txt.
MeasuredRun run_measured(const TableFolder& folder, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), VESK_TABLE);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
    if (pid == 0) {
        const rlimit limit{ADDRESS_SPACE_LIMIT, ADDRESS_SPACE_LIMIT};
        if (chdir(folder.path().c_str()) != 0 || (!ADDRESS_SANITIZER && setrlimit(RLIMIT_AS, &limit) != 0)) _exit(126);
        const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        setenv("XDG_STATE_HOME", folder.state().c_str(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    MeasuredRun run;
    int raw = 0;
    rusage usage{};
    while (wait4(pid, &raw, 0, &usage) < 0 && errno == EINTR) {}
    run.status.exited = WIFEXITED(raw);
    run.status.code = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.status.signalled = WIFSIGNALED(raw);
    run.status.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    run.peak_kb = usage.ru_maxrss;  // in KiB on Linux
    return run;
}

struct BombCase {
    const char* file;
    std::vector<Piece> pieces;
    std::string err;  // what vesk-table says
};

std::vector<BombCase> bomb_cases() {
    const std::string header = "record,level,monster,name,strength,gold,weapon,experience,hit_points,death_saying";
    const size_t cell = (16u << 20) - header.size() - 4;  // the quoted cell, in 16 MiB in all
    std::string escaped;
    for (int i = 0; i < 100; ++i) escaped += "\\u{0001}";
    return {
        {"bomb.json",
         {{"[", 8u << 20}, {"]", 8u << 20}},
         "vesk-table: bomb.json: not JSON: too deeply nested at line 1, column 5: '[' opens level 5 of at most 4 "
         "(an export is an array of objects, 2 levels)\n"
         "vesk-table: 1 problem; nothing was changed\n"},
        {"rows.csv",
         {{"1\n", 8u << 20}},
         "vesk-table: rows.csv, line 1001: more than 1000 rows; the table has 131 records\n"
         "vesk-table: 1 problem; nothing was changed\n"},
        {"fields.csv",
         {{"1,", (8u << 20) - 1}, {"1\n", 1}},
         "vesk-table: fields.csv, line 1: a row of more than 100 fields; an export has 10 columns\n"
         "vesk-table: 1 problem; nothing was changed\n"},
        {"cell.csv",
         {{header + "\r\n\"", 1}, {"\x01", cell}, {"\"", 1}},
         "vesk-table: cell.csv, line 2: the row has 1 field, the header 10\n"
         "vesk-table: cell.csv, line 2, column record: \"" +
             escaped + "\"... (" + std::to_string(cell) +
             " characters) is not a whole number; a whole number from -2147483648 to 2147483647 is wanted\n"
             "vesk-table: cell.csv: records 1 to 131 are missing\n"
             "vesk-table: 3 problems; nothing was changed (--partial imports a file of only some columns or "
             "records)\n"},
    };
}

TEST(TableMemory, AnImportBuiltToExhaustMemoryIsRefusedByItsPlaceInLittleMemory) {
    for (const BombCase& c : bomb_cases()) {
        TableFolder folder;
        const std::string table = sample_file_bytes();
        write_file(folder.table(), table);
        write_pieces(folder.path() + "/" + c.file, c.pieces);

        const MeasuredRun run = run_measured(folder, {"import", c.file, "VENEMY.DAT"});
        const std::string err = read_file(folder.path() + "/err.txt");
        EXPECT_TRUE(run.status.exited && run.status.code == 2) << c.file << ": " << describe(run.status) << err;
        EXPECT_EQ(err, c.err) << c.file;
        EXPECT_EQ(read_file(folder.path() + "/out.txt"), "") << c.file;
        EXPECT_LT(run.peak_kb, PEAK_LIMIT_KB) << c.file << ": peak resident set, KiB";
        EXPECT_EQ(read_file(folder.table()), table) << c.file;
        EXPECT_TRUE(folder.no_journal()) << c.file;
    }
}

}  // namespace
