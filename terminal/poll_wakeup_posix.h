// What the terminal console waits with: poll() with a timeout to the nanosecond, and the
// wake-up pipe through which the signal handlers end a poll. Each is a call Linux has and other
// POSIX systems (macOS, the BSDs) may lack, with its portable fallback. The fallback is used where
// the call is missing, and on Linux too when built with VESK_PORTABLE_ONLY, so that it is compiled
// and tested there.
#pragma once

#include <poll.h>
#include <time.h>

// A pipe whose two ends are non-blocking and closed on exec (pipe2; else pipe and fcntl).
// False, with errno set and nothing left open, when it cannot be had.
bool open_wakeup_pipe(int fds[2]);

// poll() with a timeout to the nanosecond, null for none (ppoll without a signal mask; else
// poll with the timeout rounded up to the millisecond, so that it never returns early).
int poll_for(pollfd* fds, nfds_t count, const timespec* timeout);
