/*
 * Runs programs from argument vectors, each in a process group of its own so that its descendants
 * can be killed with it. Argument and environment arrays are built before the fork, because the
 * child may not allocate between fork and exec. One path starts a program and returns at once,
 * leaving the caller to end and reap it through the group kill; the other collects both output
 * streams through pipes until they close or the time is up, and reaps the child itself.
 */
#include "tests/e2e/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// The monotonic clock keeps a deadline valid when the system time is changed.
int64_t now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1'000'000;
}

// Null-terminated pointer arrays into `strings`, for execvpe.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    // The pointers refer to the strings' own buffers, so `strings` must stay alive and unchanged
    // until the exec.
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// In the child after fork(): only async-signal-safe calls until exec.
[[noreturn]] void exec_child(char** argv, char** envp, const char* directory, int out_fd, int err_fd) {
    setpgid(0, 0);
    // Copies made by dup2 do not inherit close-on-exec, so the standard streams survive the exec
    // while the original pipe and log descriptors close.
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDIN_FILENO);
    dup2(out_fd >= 0 ? out_fd : null_fd, STDOUT_FILENO);
    dup2(err_fd >= 0 ? err_fd : null_fd, STDERR_FILENO);
    // The parent sees setup failures as ordinary exit statuses: 126 for the directory, 127 for the
    // exec.
    if (directory[0] != '\0' && chdir(directory) != 0) _exit(126);
    execvpe(argv[0], argv, envp);
    _exit(127);
}

}  // namespace

std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t from = 0;
    while (from <= dirs.size()) {
        // The last entry has no colon, so npos is cut to the length. For "/usr/bin:/bin" the
        // ranges are 0-8 and 9-13, then `from` is 14 and the loop ends.
        const size_t to = std::min(dirs.find(':', from), dirs.size());
        std::string candidate = dirs.substr(from, to - from) + "/" + name;
        if (to > from && access(candidate.c_str(), X_OK) == 0) return candidate;
        from = to + 1;
    }
    return {};
}

Environment::Environment() {
    for (char** e = environ; *e; ++e) {
        // Splits at the first equals sign, so a value may contain others.
        const char* eq = std::strchr(*e, '=');
        if (eq) vars_[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
    }
}

std::vector<std::string> Environment::entries() const {
    std::vector<std::string> out;
    for (const auto& [name, value] : vars_) out.push_back(name + "=" + value);
    return out;
}

Spawned spawn(const std::vector<std::string>& argv, const Environment& env, const std::string& directory,
              const std::string& log_path) {
    std::vector<std::string> args = argv, envs = env.entries();
    std::vector<char*> arg_p = pointers(args), env_p = pointers(envs);
    int log_fd = -1;
    if (!log_path.empty()) {
        log_fd = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (log_fd < 0) return {-1, "cannot create " + log_path};
    }
    const pid_t pid = fork();
    if (pid == 0) exec_child(arg_p.data(), env_p.data(), directory.c_str(), log_fd, log_fd);
    if (log_fd >= 0) close(log_fd);
    if (pid < 0) return {-1, std::string("fork: ") + std::strerror(errno)};
    setpgid(pid, pid);  // also here, so that a kill right after the start reaches the group
    return {pid, {}};
}

void kill_group(pid_t pid) {
    // A failed start has pid -1, and kill(-1) would signal every process it may reach; 0 would
    // mean the caller's own group.
    if (pid <= 0) return;
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

CommandResult run_command(const std::vector<std::string>& argv, const Environment& env, int timeout_ms) {
    CommandResult result;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    std::vector<std::string> args = argv, envs = env.entries();
    std::vector<char*> arg_p = pointers(args), env_p = pointers(envs);
    const pid_t pid = fork();
    if (pid == 0) exec_child(arg_p.data(), env_p.data(), "", out[1], err[1]);
    // While the parent holds a write end, its reads never reach end of file.
    close(out[1]);
    close(err[1]);
    const int64_t deadline = now_ms() + timeout_ms;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_pipes = pid > 0 ? 2 : 0;
    while (open_pipes > 0) {
        const int64_t left = deadline - now_ms();
        if (left <= 0) break;
        if (poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // poll skips entries with a negative descriptor, so the other pipe can go on
                // alone.
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
    close(out[0]);
    close(err[0]);
    if (pid < 0) return result;
    // A descendant that still holds a pipe open also leads here, even if the program itself has
    // exited. Output collected so far is kept.
    if (open_pipes > 0) {  // the timeout: it is ended
        kill_group(pid);
        return result;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.finished = WIFEXITED(status);
    // Death by a signal leaves `finished` false and the status -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
