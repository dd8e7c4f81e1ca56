// The system's reasons that only POSIX systems can be made to give here, and named pipes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

#include "platform/path_facts.h"
#include "platform/whole_file.h"
#include "testing/blocked_call_posix.h"
#include "testing/temp_dir.h"

namespace {

TEST(PlatformFilesPosix, AFullDiskIsSaidAsSuch) {
    EXPECT_EQ(platform_write_whole_file("/dev/full", "a table's worth of text"), ENOSPC);
}

TEST(PlatformFilesPosix, ADeviceIsNeitherAFileNorAFolder) {
    EXPECT_EQ(platform_path_facts("/dev/null").kind, PathKind::other);
}

// A named pipe whose writer comes only after the reader has begun to read it is read once the
// writer has come, to its end, as the shell reads one (it was once read as empty at once). The
// writer comes when the reader sleeps in its open of the pipe and holds it (a writer's open
// without waiting fails until then), never after a time; it gives up once the reader has
// ended without it.
TEST(PlatformFilesPosix, ANamedPipeIsReadOnceItsLateWriterComes) {
    const TempDir dir("named-pipe");
    const std::string pipe = dir.path() + "/ff";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string text;
    int error = -1;
    std::atomic<pid_t> reader_id{0};
    std::atomic<bool> ended{false};
    std::thread reader([&] {
        reader_id = gettid();
        error = platform_read_whole_file(pipe, 1000, &text);
        ended = true;
    });
    int writer = -1;
    while (writer < 0 && !ended) {
        if (reader_id != 0 && blocked_in_open(getpid(), reader_id))
            writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer < 0) std::this_thread::yield();
    }
    if (writer >= 0) {
        EXPECT_EQ(write(writer, "late ", 5), 5);
        EXPECT_EQ(write(writer, "bytes", 5), 5);
        close(writer);
    }
    reader.join();
    EXPECT_EQ(error, 0);
    EXPECT_EQ(text, "late bytes");
}

// A table given as `- < VENEMY.DAT` is known by the file the shell opened, by any name.
TEST(PlatformFilesPosix, StandardInputIsKnownByItsFile) {
    const TempDir dir("standard-input");
    const std::string file = dir.path() + "/VENEMY.DAT", other = dir.path() + "/other.dat";
    ASSERT_EQ(platform_write_whole_file(file, "x"), 0);
    ASSERT_EQ(platform_write_whole_file(other, "x"), 0);
    ASSERT_EQ(symlink(file.c_str(), (dir.path() + "/link.dat").c_str()), 0);
    const int saved = dup(STDIN_FILENO);
    const int fd = open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(dup2(fd, STDIN_FILENO), STDIN_FILENO);
    const bool by_name = platform_is_standard_input(file),
               by_link = platform_is_standard_input(dir.path() + "/link.dat");
    const bool by_other = platform_is_standard_input(other),
               by_nothing = platform_is_standard_input(dir.path() + "/none");
    dup2(saved, STDIN_FILENO);
    close(saved);
    close(fd);
    EXPECT_TRUE(by_name);
    EXPECT_TRUE(by_link);
    EXPECT_FALSE(by_other);
    EXPECT_FALSE(by_nothing);
}

}  // namespace
