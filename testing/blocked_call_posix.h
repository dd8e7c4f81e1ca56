// Whether a thread is blocked in an open, as a reader of a named pipe is while it waits for a
// writer: so that a test can bring the writer exactly then, late, without waiting a time.
// Linux tells it in /proc/PID/task/TID/syscall (the number of the call a thread sleeps in);
// elsewhere nothing is known and every answer is "yes". Header-only; POSIX only.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>

#include <fstream>
#include <string>

// Whether the system says which call a thread sleeps in.
inline bool calls_are_seen() { return std::ifstream("/proc/self/syscall").good(); }

// Whether thread `tid` of process `pid` sleeps in open() or openat(); true where that cannot
// be seen (calls_are_seen() false), false where the thread is gone.
inline bool blocked_in_open(pid_t pid, pid_t tid) {
    if (!calls_are_seen()) return true;
    std::ifstream seen("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/syscall");
    long call = -1;
    if (!(seen >> call)) return false;  // "running", or gone
#ifdef SYS_open
    if (call == SYS_open) return true;
#endif
    return call == SYS_openat;
}
