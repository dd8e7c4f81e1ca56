// The poll and the wake-up pipe of poll_wakeup_posix.h, whichever way this build makes them
// (the Linux calls, or their fallbacks with VESK_PORTABLE_ONLY).
#include "terminal/poll_wakeup_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

namespace {

int64_t monotonic_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

class WakeupPipeTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(open_wakeup_pipe(fds_)); }
    void TearDown() override {
        close(fds_[0]);
        close(fds_[1]);
    }
    int fds_[2] = {-1, -1};
};

TEST_F(WakeupPipeTest, BothEndsAreNonBlockingAndClosedOnExec) {
    for (int fd : fds_) {
        EXPECT_TRUE(fcntl(fd, F_GETFL) & O_NONBLOCK) << fd;
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << fd;
    }
    char byte;
    EXPECT_EQ(read(fds_[0], &byte, 1), -1);
    EXPECT_EQ(errno, EAGAIN);
}

TEST_F(WakeupPipeTest, PollSeesAByteWrittenBeforeIt) {
    ASSERT_EQ(write(fds_[1], "x", 1), 1);
    pollfd p{fds_[0], POLLIN, 0};
    const timespec none{0, 0};
    ASSERT_EQ(poll_for(&p, 1, &none), 1);
    EXPECT_TRUE(p.revents & POLLIN);
}

// A timeout shorter than a millisecond still waits it out rather than returning at once.
TEST_F(WakeupPipeTest, PollNeverReturnsBeforeItsTimeout) {
    pollfd p{fds_[0], POLLIN, 0};
    const timespec half_ms{0, 500'000};
    const int64_t start = monotonic_ns();
    EXPECT_EQ(poll_for(&p, 1, &half_ms), 0);
    EXPECT_GE(monotonic_ns() - start, 500'000);
}

}  // namespace
