// The sample maker over files it must not harm: an old table when the new one cannot be written
// whole, and another user's symbolic link, in a folder all may write, to the user's own notes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "testing/other_user_posix.h"
#include "testing/temp_dir.h"
#include "tools/sample_file.h"
#include "tools/sample_table.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the write in a child (as the other user when told), its standard error in `err_file`:
// 0 when it succeeded, 1 when it failed.
int write_in_child(
    const std::string& path, const std::string& err_file, bool as_other_user,
    const std::function<bool()>& before = [] { return true; }) {
    return run_in_child(
        [&] {
            const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (err < 0 || dup2(err, STDERR_FILENO) < 0 || !before()) return CHILD_SKIP;
            auto table = std::make_unique<EnemyTable>();
            sample_fill_table(table.get());
            return sample_write_file(*table, path.c_str(), true) ? 0 : 1;
        },
        as_other_user);
}

// As a full disk would, a file-size limit stops the table part way: the old file is as it was,
// and the part written is gone.
TEST(SampleFilePosix, ATableThatCannotBeWrittenWholeLeavesTheOldFile) {
    const TempDir dir("sample-limit");
    const fs::path path = dir / "VENEMY.DAT";
    const std::string old(20000, 'o');
    std::ofstream(path, std::ios::binary) << old;
    const int status = write_in_child(path, dir / "err.txt", false, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16384, 16384};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    });
    ASSERT_NE(status, CHILD_SKIP);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(read(dir / "err.txt"),
              "vesk-make-sample: cannot write " + path.string() + ": File too large; the file is as it was\n");
    fs::remove(dir / "err.txt");
    EXPECT_EQ(read(path), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "a part was left";
}

// `vesk-make-sample --force NEW.DAT` where NEW.DAT is a link to the user's notes: the link gives
// way to the table, or, where the folder's sticky bit keeps it from the user, stays; the notes
// are never written. The user is the other user, the link root's (the sticky bit binds only a
// user who is not root), and the kernel's protection of links as this machine has it.
TEST(SampleFilePosix, ALinkOfAnotherUsersNeverLeadsToTheUsersFile) {
    if (geteuid() != 0) GTEST_SKIP() << "two users need root to make";
    const TempDir dir("sample-link");
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const fs::path notes = dir / "notes.txt";
    std::ofstream(notes) << "my notes";
    ASSERT_EQ(chown(notes.c_str(), OTHER_USER, OTHER_USER), 0);
    const struct {
        mode_t folder;
        int status;
        const char* said;
    } cases[] = {
        {0777, 0, " was a symbolic link: it is now a file of its own, and what it pointed to is as it was\n"},
        {01777, 1, ": Operation not permitted; it and what it points to are as they were\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const TempDir shared("sample-shared", dir.path());
        ASSERT_EQ(chmod(shared.path().c_str(), c.folder), 0);
        const fs::path trap = shared / "NEW.DAT";
        fs::create_symlink(notes, trap);
        const std::string err = (dir / "err.txt").string();
        std::ofstream created(err);
        ASSERT_EQ(chmod(err.c_str(), 0666), 0);  // for the other user to write
        const int status = write_in_child(trap, err, true);
        ASSERT_NE(status, CHILD_SKIP);
        EXPECT_EQ(status, c.status);
        const std::string shown = c.status == 0 ? trap.string() : "cannot replace the symbolic link " + trap.string();
        EXPECT_EQ(read(err), "vesk-make-sample: " + shown + c.said);
        EXPECT_EQ(read(notes), "my notes");
        EXPECT_EQ(fs::is_symlink(trap), c.status != 0);
        if (c.status == 0) {
            EXPECT_EQ(fs::file_size(trap), sizeof(EnemyTable));
        }
    }
}

}  // namespace
