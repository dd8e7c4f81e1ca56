// vesk-edit run by another user on a terminal that belongs to the first one, as after su: the
// terminal's device cannot be opened by name, but the descriptors the editor was started with
// work. It runs on them, with and without the terminal as its controlling terminal, leaves their
// file status flags (which the shell shares) as they were, and gives the terminal back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "data/enemy_file.h"
#include "testing/other_user_posix.h"
#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process running `exe` in the tree under `root` (itself or a descendant), or -1.
pid_t find_below(pid_t root, const std::string& exe) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const pid_t pid = std::atoi(entry.path().filename().c_str());
        if (pid <= 0) continue;
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path() / "exe", ec) != std::filesystem::path(exe)) continue;
        for (pid_t p = pid; p > 1;) {
            if (p == root) return pid;
            const std::string stat = read_text("/proc/" + std::to_string(p) + "/stat");
            const size_t close_paren = stat.rfind(')');
            if (close_paren == std::string::npos) break;
            p = std::atoi(stat.c_str() + close_paren + 4);  // ") S ppid"
        }
    }
    return -1;
}

// The file status flags of a process's descriptor, as /proc tells them.
int status_flags(pid_t pid, int fd) {
    const std::string info = read_text("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(fd));
    const size_t at = info.find("flags:");
    return at == std::string::npos ? -1 : static_cast<int>(std::strtol(info.c_str() + at + 6, nullptr, 8));
}

struct Launch {
    const char* what;
    bool new_session;  // no controlling terminal either: only the descriptors are left
};
void PrintTo(const Launch& launch, std::ostream* os) { *os << launch.what; }

class EditorOnAnotherUsersTerminal : public testing::TestWithParam<Launch> {};

TEST_P(EditorOnAnotherUsersTerminal, RunsOnItsDescriptorsLeavesTheirFlagsAndGivesTheTerminalBack) {
    std::string why_not;
    if (copy_for_other_user(VESK_EDIT, &why_not).empty()) GTEST_SKIP() << why_not;
    if (system_program("setsid").empty()) GTEST_SKIP() << "setsid is not installed (util-linux)";
    TableFolder folder;
    folder.open_to_everyone();  // the journal beside the table, as this user's would be

    EditorRunOptions options;
    options.run_as = RunAs::other_user_after_su;
    options.new_session = GetParam().new_session;
    EditorRun run(folder, options);
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    const pid_t editor = find_below(run.session().process().pid(), run.program());
    ASSERT_GT(editor, 0);
    for (int fd : {0, 1}) {
        const int flags = status_flags(editor, fd);
        ASSERT_GE(flags, 0) << "fd " << fd;
        EXPECT_EQ(flags & O_NONBLOCK, 0) << "fd " << fd << " is shared with the shell: it stays blocking";
    }

    run.send("1");
    ASSERT_TRUE(ok(run.session().wait_for_text("[ESC]")));
    run.send("\x1b[Fu\r");  // End, u, Enter
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    run.escape();
    ASSERT_TRUE(ok(run.session().wait_for_text("Do you want to save your changes?")));
    run.send("y");
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    run.expect_terminal_restored();

    EnemyRecord saved{};
    const std::string bytes = run.file_bytes();
    ASSERT_EQ(bytes.size(), static_cast<size_t>(ENEMY_FILE_BYTES));
    std::copy_n(bytes.begin(), ENEMY_RECORD_SIZE, saved.bytes.begin());
    char name[NAME_TEXT_LIMIT + 1];
    enemy_text_copy(saved, EnemyTextField::name, name);
    EXPECT_EQ(std::string(name), sample_name(0) + "u");
}

INSTANTIATE_TEST_SUITE_P(Launches, EditorOnAnotherUsersTerminal,
                         testing::Values(Launch{"ControllingTerminalKept", false},
                                         Launch{"NoControllingTerminal", true}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
