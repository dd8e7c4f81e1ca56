/*
 * Starts a program with both output streams in pipes and gathers what it writes until both pipes
 * close or the time runs out. run_piped() forks; the child redirects its descriptors and execs,
 * while the parent closes its write ends, lets drain() fill the result, and then reaps the child
 * and translates its wait status.
 */
#include "testing/piped_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

// A pipe closed on exec, made with POSIX calls alone (pipe2 is not everywhere); the tests start
// their children from one thread, so nothing can fork between the two calls.
bool cloexec_pipe(int fds[2]) {
    return pipe(fds) == 0 && fcntl(fds[0], F_SETFD, FD_CLOEXEC) == 0 && fcntl(fds[1], F_SETFD, FD_CLOEXEC) == 0;
}

// Reads both pipes until both are closed or the deadline passes.
bool drain(int out_fd, int err_fd, PipedResult* result, int timeout_ms) {
    // The deadline is fixed once, so a program that keeps writing small pieces cannot extend it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&result->out, &result->err};
    int open_count = 2;
    while (open_count > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // This also keeps a negative timeout from poll(), which would wait forever.
        if (left.count() <= 0) return false;
        if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) fail("poll");
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                // poll() skips a negative descriptor, so a finished pipe stops waking the loop.
                // The caller still closes the real one.
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    return true;
}

}  // namespace

PipedResult run_piped(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& working_directory, int timeout_ms) {
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The pointers lead into `args`, which must stay unchanged until execv() has used them.
    argv.push_back(nullptr);
    const char* directory = working_directory.empty() ? nullptr : working_directory.c_str();

    int out[2], err[2];
    if (!cloexec_pipe(out) || !cloexec_pipe(err)) fail("pipe");
    pid_t pid = fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        int null = open("/dev/null", O_RDONLY);
        // Copies made by dup2() are not closed on exec, so 0, 1 and 2 survive while the original
        // pipe ends vanish.
        if (null < 0 || dup2(null, 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) _exit(126);
        setsid();  // no controlling terminal to fall back on
        if (directory && chdir(directory) != 0) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held a write end, drain() would never see the end of the output.
    close(out[1]);
    close(err[1]);
    PipedResult result;
    bool drained = drain(out[0], err[0], &result, timeout_ms);
    close(out[0]);
    close(err[0]);
    // Without the kill, waitpid() could block on a program that never ends; the throw comes after
    // it so that no zombie stays.
    if (!drained) kill(pid, SIGKILL);
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {}
    if (!drained) throw std::runtime_error(program + " did not end in time");
    result.status.exited = WIFEXITED(raw);
    // exit(3) gives code 3 and signal 0; death by SIGKILL gives code -1 and signal 9.
    result.status.code = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.status.signalled = WIFSIGNALED(raw);
    result.status.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    return result;
}
