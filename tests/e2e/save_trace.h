// A save's system calls as strace logged them, and strace's options that kill the program
// just before one of them.
#pragma once

#include <string>
#include <vector>

// One system call of a traced run: the nth call of its name since tracing began.
struct TracedCall {
    std::string name;
    int nth;
    std::string line;  // as strace logged it
};

// The calls of a save in strace's log `log`: from the first that names the table (its
// program's execve aside) to the first F_UNLCK after the journal's removal, and one more (the
// moment just after the save). Empty, with a test failure added, when the log holds no save.
std::vector<TracedCall> save_calls_in_trace(const std::string& log);
// Whether `call` writes a journal's finish mark: from it on, the new table is synced.
bool is_the_finish_mark(const TracedCall& call);
// strace's options that stop the program with SIGKILL just before `call`.
std::vector<std::string> kill_before(const TracedCall& call);
