// strace attached to a running program, to watch its system calls or to make one of them
// fail, deliver a signal or kill it (strace's syscall injection).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// strace attached to process `pid` with `options` (as "-e inject=..."); its output in the file
// `log`. Returns once attached; the destructor waits for strace to end with its tracee.
class StraceAttached {
public:
    StraceAttached(pid_t pid, const std::vector<std::string>& options, const std::string& log);
    ~StraceAttached();
    StraceAttached(const StraceAttached&) = delete;
    StraceAttached& operator=(const StraceAttached&) = delete;
    bool attached() const { return attached_; }

private:
    pid_t strace_ = -1;
    bool attached_ = false;
};
