// Output files where POSIX has more to keep and more to fear: the permission bits and owner of
// a replaced file, a file-size limit part way, symbolic links (the user's own, and another
// user's in a shared folder, with the kernel's protection as this machine has it), and what
// is no file at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/output_file.h"
#include "testing/other_user_posix.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
struct stat facts_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

class OutputFilePosix : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return dir_.path() + "/" + name; }
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_.path())) found.insert(entry.path().filename());
        return found;
    }

    TempDir dir_{"output-file-posix"};
};

TEST_F(OutputFilePosix, AReplacedFileKeepsItsPermissionsAndForRootItsOwner) {
    const std::string path = at("monsters.csv");
    put(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path.c_str(), OTHER_USER, OTHER_USER), 0);
    }
    const ino_t old_inode = facts_of(path).st_ino;

    const OutputWrite written = platform_write_output(path, "new", true);
    ASSERT_TRUE(written.ok()) << written.error;
    const struct stat now = facts_of(path);
    EXPECT_NE(now.st_ino, old_inode) << "not written by rename";
    EXPECT_EQ(now.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(now.st_uid, static_cast<uid_t>(OTHER_USER));
        EXPECT_EQ(now.st_gid, static_cast<gid_t>(OTHER_USER));
    }
    EXPECT_EQ(read(path), "new");
    // A new file has what the umask leaves of 0666, as the shell's > gives it.
    const mode_t mask = umask(022);
    const OutputWrite created = platform_write_output(at("new.csv"), "x", false);
    umask(mask);
    ASSERT_TRUE(created.ok());
    EXPECT_EQ(facts_of(at("new.csv")).st_mode & 07777, 0644u);
}

// A file-size limit stops the write part way (as a full disk would): the old file is as it
// was, and the part written is gone.
TEST_F(OutputFilePosix, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
    const std::string path = at("monsters.csv");
    const std::string old(3000, 'o');
    put(path, old);
    const int status = run_in_child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return CHILD_SKIP;
        const OutputWrite written = platform_write_output(path, std::string(10000, 'n'), true);
        return written.error == EFBIG && written.existed ? 0 : 1;
    });
    ASSERT_NE(status, CHILD_SKIP);
    EXPECT_EQ(status, 0) << "the write did not fail with EFBIG";
    EXPECT_EQ(read(path), old);
    EXPECT_EQ(names(), std::set<std::string>{"monsters.csv"});
}

// The rename replaces the link: the file it points to is never written. A link to a folder
// is refused as the folder would be.
TEST_F(OutputFilePosix, ASymbolicLinkIsReplacedAndWhatItPointsToKept) {
    put(at("notes.txt"), "my notes");
    ASSERT_EQ(symlink("notes.txt", at("monsters.csv").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", at("dangling.csv").c_str()), 0);
    fs::create_directory(at("folder"));
    ASSERT_EQ(symlink("folder", at("to-folder").c_str()), 0);
    EXPECT_EQ(platform_write_output(at("to-folder"), "table", true).refusal, OutputRefusal::folder);
    EXPECT_TRUE(fs::is_symlink(at("to-folder")));
    EXPECT_EQ(platform_write_output(at("monsters.csv"), "table", false).refusal, OutputRefusal::exists);
    EXPECT_EQ(platform_write_output(at("dangling.csv"), "table", false).refusal, OutputRefusal::exists);
    for (const char* name : {"monsters.csv", "dangling.csv"}) {
        SCOPED_TRACE(name);
        const OutputWrite written = platform_write_output(at(name), "table", true);
        EXPECT_TRUE(written.ok()) << written.error;
        EXPECT_TRUE(written.replaced_link);
        EXPECT_TRUE(S_ISREG(facts_of(at(name)).st_mode));
        EXPECT_EQ(read(at(name)), "table");
    }
    EXPECT_EQ(read(at("notes.txt")), "my notes");
    EXPECT_FALSE(fs::exists(at("nowhere")));
    EXPECT_EQ(names(), (std::set<std::string>{"dangling.csv", "folder", "monsters.csv", "notes.txt", "to-folder"}));
}

// A pipe, a device, or the user's own link to one has nothing to keep: written directly. So is
// the file standard output is when named through /dev/stdout, whose link is never replaced.
TEST_F(OutputFilePosix, WhatIsNoFileIsWrittenDirectly) {
    ASSERT_EQ(symlink("/dev/null", at("null").c_str()), 0);
    for (const std::string& path : {std::string("/dev/null"), at("null")}) {
        SCOPED_TRACE(path);
        const OutputWrite written = platform_write_output(path, "x", false);
        EXPECT_TRUE(written.ok()) << written.error;
        EXPECT_TRUE(written.streamed);
    }
    EXPECT_EQ(platform_write_output("/dev/full", "x", true).error, ENOSPC);
    EXPECT_EQ(fs::read_symlink(at("null")), "/dev/null");

    const std::string out = at("out.txt");
    const int status = run_in_child([&] {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) return CHILD_SKIP;
        const OutputWrite written = platform_write_output("/dev/stdout", "through", true);
        return written.ok() && written.streamed ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read(out), "through");
    EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
}

// A link of another user's in a folder all may write, to a file of the user who then writes
// the output there: with the kernel's protection of such links off (fs.protected_symlinks=0,
// as on some machines) or not applying (the link is the folder owner's), an open would go
// through it. The rename replaces the link; where the folder is sticky, so that only a name's
// owner may replace it, the write fails and both are left alone. The user is the other user
// and the link root's, so that the sticky bit binds (root may replace any name).
TEST_F(OutputFilePosix, AnotherUsersLinkInASharedFolderNeverLeadsToTheFile) {
    if (geteuid() != 0) GTEST_SKIP() << "two users need root to make";
    std::ifstream protection("/proc/sys/fs/protected_symlinks");
    int protected_symlinks = -1;
    protection >> protected_symlinks;
    RecordProperty("protected_symlinks", protected_symlinks);
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    const std::string notes = at("notes.txt");
    put(notes, "my notes");
    ASSERT_EQ(chown(notes.c_str(), OTHER_USER, OTHER_USER), 0);
    for (const mode_t shared_mode : {mode_t{0777}, mode_t{01777}}) {
        SCOPED_TRACE(shared_mode);
        const TempDir shared("output-shared", dir_.path());
        ASSERT_EQ(chmod(shared.path().c_str(), shared_mode), 0);
        const std::string trap = shared.path() + "/NEW.DAT";
        ASSERT_EQ(symlink(notes.c_str(), trap.c_str()), 0);

        const bool sticky = shared_mode & S_ISVTX;
        const int status = run_in_child(
            [&] {
                const OutputWrite written = platform_write_output(trap, "a table", true);
                if (!written.replaced_link) return 1;
                return (sticky ? written.error == EPERM : written.ok()) ? 0 : 2;
            },
            true);
        ASSERT_NE(status, CHILD_SKIP);
        EXPECT_EQ(status, 0);
        if (sticky) {
            EXPECT_TRUE(S_ISLNK(facts_of(trap).st_mode));
        } else {
            EXPECT_EQ(read(trap), "a table");
            EXPECT_EQ(facts_of(trap).st_uid, static_cast<uid_t>(OTHER_USER));
        }
        EXPECT_EQ(read(notes), "my notes");
        size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(shared.path())) ++entries;
        EXPECT_EQ(entries, 1u) << "a file of the writer's was left in the folder";
    }
}

// A user who could write another user's file in place would take it from them by a rename:
// refused, and the file is theirs as before.
TEST_F(OutputFilePosix, AnotherUsersFileIsNotTakenFromThem) {
    if (geteuid() != 0) GTEST_SKIP() << "another user's file needs root to make";
    ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
    const std::string path = at("shared.csv");
    put(path, "theirs");
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    const int status = run_in_child(
        [&] {
            const OutputWrite written = platform_write_output(path, "mine", true);
            return written.refusal == OutputRefusal::other_owner ? 0 : 1;
        },
        true);
    ASSERT_NE(status, CHILD_SKIP);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read(path), "theirs");
    EXPECT_EQ(facts_of(path).st_uid, 0u);
    EXPECT_EQ(names(), std::set<std::string>{"shared.csv"});
}

// A file the user may write in a folder the user may not: no new file can be made beside it,
// which is said as such, and the file is as it was.
TEST_F(OutputFilePosix, AFileInAFolderTheUserMayNotWriteIsSaidToBeKept) {
    if (geteuid() != 0) GTEST_SKIP() << "the folder of another user needs root to make";
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    const std::string path = at("mine.csv");
    put(path, "old");
    ASSERT_EQ(chown(path.c_str(), OTHER_USER, OTHER_USER), 0);
    const int status = run_in_child(
        [&] {
            const OutputWrite written = platform_write_output(path, "new", true);
            return written.no_new_file && written.error == EACCES && written.existed ? 0 : 1;
        },
        true);
    ASSERT_NE(status, CHILD_SKIP);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read(path), "old");
    EXPECT_EQ(names(), std::set<std::string>{"mine.csv"});
}

}  // namespace
