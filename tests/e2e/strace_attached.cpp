/*
 * Starts strace as a child and holds the constructor until strace reports on a pipe that it has
 * attached, so that what the caller does next is traced. A failed pipe, fork or exec throws
 * nothing and shows only in attached(), which callers need to check; the destructor reaps the
 * child.
 */
#include "tests/e2e/strace_attached.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "testing/vterm_session.h"

StraceAttached::StraceAttached(pid_t pid, const std::vector<std::string>& options, const std::string& log) {
    int err[2];
    if (pipe(err) != 0) return;
    std::vector<std::string> words = {"strace", "-o", log, "-p", std::to_string(pid)};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `words`, which must not change from here to the
    // exec.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    strace_ = fork();
    if (strace_ == 0) {
        dup2(err[1], 2);
        close(err[0]);
        close(err[1]);
        execvp("strace", argv.data());
        _exit(127);
    }
    // With the parent's write end open, a strace that dies early would never give end of file
    // below.
    close(err[1]);
    // strace says on its standard error when it has attached.
    std::string said;
    char buffer[512];
    pollfd fd{err[0], POLLIN, 0};
    // The message may come in pieces; WAIT_MS bounds each wait, not their sum.
    while (said.find("attached") == std::string::npos && poll(&fd, 1, WAIT_MS) > 0) {
        const ssize_t n = read(err[0], buffer, sizeof buffer);
        if (n <= 0) break;
        said.append(buffer, static_cast<size_t>(n));
    }
    attached_ = said.find("attached") != std::string::npos;
    close(err[0]);
}

StraceAttached::~StraceAttached() {
    // A pid of -1 would make waitpid take any child and kill signal every process it may.
    if (strace_ <= 0) return;
    // strace ends with its tracee; should it not, it is stopped (detaching the tracee).
    for (int i = 0; i < 500; ++i) {
        if (waitpid(strace_, nullptr, WNOHANG) == strace_) return;
        usleep(10'000);
    }
    kill(strace_, SIGTERM);
    waitpid(strace_, nullptr, 0);
}
