/*
 * Makes the wake-up pipe and the timed poll, with VESK_LINUX_CALLS choosing at compile time
 * between the direct Linux calls and fallbacks on pipe, fcntl and poll. The two helpers serve the
 * fallbacks alone.
 */
#include "terminal/poll_wakeup_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#if defined(__linux__) && !defined(VESK_PORTABLE_ONLY)
#define VESK_LINUX_CALLS 1
#else
#define VESK_LINUX_CALLS 0
#endif

namespace {

[[maybe_unused]] bool add_flags(int fd) {
    // F_SETFL and F_SETFD replace the whole set of flags, so the present ones are read first and
    // kept.
    const int status = fcntl(fd, F_GETFL);
    const int descriptor = fcntl(fd, F_GETFD);
    return status >= 0 && descriptor >= 0 && fcntl(fd, F_SETFL, status | O_NONBLOCK) == 0 &&
           fcntl(fd, F_SETFD, descriptor | FD_CLOEXEC) == 0;
}

[[maybe_unused]] int timeout_ms(const timespec* timeout) {
    if (!timeout) return -1;
    constexpr long long MAX_MS = INT_MAX;
    // Half a millisecond becomes 1 ms, while a timeout of zero stays 0.
    const long long ms = timeout->tv_sec * 1000LL + (timeout->tv_nsec + 999'999) / 1'000'000;
    return static_cast<int>(ms < MAX_MS ? ms : MAX_MS);
}

}  // namespace

bool open_wakeup_pipe(int fds[2]) {
#if VESK_LINUX_CALLS
    return pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0;
#else
    if (pipe(fds) != 0) return false;
    if (add_flags(fds[0]) && add_flags(fds[1])) return true;
    // The closes may overwrite errno, which the caller reads for the reason.
    const int saved = errno;
    close(fds[0]);
    close(fds[1]);
    errno = saved;
    return false;
#endif
}

int poll_for(pollfd* fds, nfds_t count, const timespec* timeout) {
#if VESK_LINUX_CALLS
    return ppoll(fds, count, timeout, nullptr);
#else
    return poll(fds, count, timeout_ms(timeout));
#endif
}
