// vesk-table's import of a JSON file built to exhaust memory, 8 MiB of '[' then 8 MiB of ']'
// (under the 16 MiB input cap): the real program refuses it with the place of the first
// bracket too deep, leaves the table as it was, and never comes near the gigabyte a parser
// building each array would take. Its peak memory is read from wait4's account of the child,
// which holds with or without AddressSanitizer; an address-space limit as `ulimit -v 300000`
// sets is added where the build has none (AddressSanitizer reserves terabytes of it at the
// start, and would fail to start under it).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Written a block at a time, so that the test itself never holds the 16 MiB: a child forked
// from it starts with its memory, and wait4 would count that as the program's.
void write_bracket_bomb(const std::string& path, size_t half) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    for (const char bracket : {'[', ']'}) {
        const std::string block(64 * 1024, bracket);
        for (size_t written = 0; written < half; written += block.size())
            ASSERT_EQ(std::fwrite(block.data(), 1, block.size(), out), block.size());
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
    while (wait4(pid, &raw, 0, &usage) < 0 && errno == EINTR) {
    }
    run.status.exited = WIFEXITED(raw);
    run.status.code = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.status.signalled = WIFSIGNALED(raw);
    run.status.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    run.peak_kb = usage.ru_maxrss;  // in KiB on Linux
    return run;
}

TEST(TableMemory, ABracketBombIsRefusedByItsPlaceInLittleMemory) {
    TableFolder folder;
    const std::string table = sample_file_bytes();
    write_file(folder.table(), table);
    write_bracket_bomb(folder.path() + "/bomb.json", 8u << 20);

    const MeasuredRun run = run_measured(folder, {"import", "bomb.json", "VENEMY.DAT"});
    const std::string err = read_file(folder.path() + "/err.txt");
    EXPECT_TRUE(run.status.exited && run.status.code == 2) << describe(run.status) << err;
    EXPECT_EQ(err, "vesk-table: bomb.json: not JSON: too deeply nested at line 1, column 5: '[' opens level 5 "
                   "of at most 4 (an export is an array of objects, 2 levels)\n"
                   "vesk-table: 1 problem; nothing was changed\n");
    EXPECT_EQ(read_file(folder.path() + "/out.txt"), "");
    EXPECT_LT(run.peak_kb, PEAK_LIMIT_KB) << "peak resident set, KiB";
    EXPECT_EQ(read_file(folder.table()), table);
    EXPECT_TRUE(folder.no_journal());
}

}  // namespace
