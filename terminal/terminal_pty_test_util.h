// For the terminal console's tests: a function run in a child process on a pseudo-terminal
// whose output the parent feeds to a terminal emulator (libvterm), as a person at a real
// terminal would see it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "testing/vterm_screen.h"

class PtyChild {
public:
    struct Options {
        int rows = 25, columns = 80;
        const char* term = "xterm-256color";
        const char* colorterm = "truecolor";
        // Answer the kitty keyboard query as kitty does (libvterm itself does not know it).
        bool kitty = false;
        // Run the body in a process group of its own in the foreground, as a shell runs a job, so
        // that it can be stopped (a session leader's own group is orphaned, and never stops).
        bool job_control = false;
    };

    // The terminal's answers to queries go back to the child.
    PtyChild(const Options& options, const std::function<int()>& body)
        : options_(options), screen_(options.rows, options.columns, [this](std::string_view reply) { send(reply); }) {
        int go[2];
        if (pipe(go) != 0) abort();
        winsize ws{static_cast<unsigned short>(options.rows), static_cast<unsigned short>(options.columns), 0, 0};
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            close(go[1]);
            char byte;
            while (read(go[0], &byte, 1) < 0) {
            }
            setenv("TERM", options.term, 1);
            if (options.colorterm) {
                setenv("COLORTERM", options.colorterm, 1);
            } else {
                unsetenv("COLORTERM");
            }
            if (options.job_control) _exit(run_as_job(body));
            _exit(body());
        }
        close(go[0]);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        tcgetattr(master_, &modes_before_);
        if (write(go[1], "g", 1) != 1) abort();
        close(go[1]);
    }
    ~PtyChild() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;

    void send(std::string_view bytes) {
        if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) abort();
    }
    void resize(int rows, int columns) {
        screen_.resize(rows, columns);
        winsize ws{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    pid_t pid() const { return pid_; }
    // The terminal goes away under the program, as when a window is closed.
    void hang_up() {
        close(master_);
        master_ = -1;
    }
    // The process group in the terminal's foreground (the body's, with job control).
    pid_t foreground() const { return tcgetpgrp(master_); }
    // Whether process `pid` is stopped.
    static bool is_stopped(pid_t pid) {
        char path[64], stat[512] = {};
        snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
        const int fd = open(path, O_RDONLY);
        if (fd < 0) return false;
        const ssize_t n = read(fd, stat, sizeof stat - 1);
        close(fd);
        const char* end = n > 0 ? strrchr(stat, ')') : nullptr;
        return end && end[1] == ' ' && end[2] == 'T';
    }

    // Feeds the child's output to the terminal until `done` holds or `timeout_ms` passes.
    bool pump_until(const std::function<bool()>& done, int timeout_ms = 10'000) {
        const int64_t end = now_ms() + timeout_ms;
        while (!done()) {
            const int64_t left = end - now_ms();
            if (left <= 0) return false;
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 50))) > 0 && !take_output()) return done();
        }
        return true;
    }
    void pump_for(int ms) {
        const int64_t end = now_ms() + ms;
        pump_until([&] { return now_ms() >= end; }, ms + 1000);
    }

    // Waits for the child to end, reading what it writes meanwhile; its wait status.
    int wait_exit(int timeout_ms = 10'000) {
        int status = -1;
        const int64_t end = now_ms() + timeout_ms;
        bool ended = false;
        while (!ended && now_ms() < end) {
            ended = pump_until([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 50);
            if (!ended) usleep(1000);  // the terminal is closed, the child not yet reaped
        }
        exited_ = ended;
        while (take_output()) {
        }
        return status;
    }
    // Waits for the child to stop (SIGTSTP).
    bool wait_stopped(int timeout_ms = 10'000) {
        int status = 0;
        return pump_until([&] { return waitpid(pid_, &status, WNOHANG | WUNTRACED) == pid_ && WIFSTOPPED(status); },
                          timeout_ms);
    }

    // What the terminal shows.
    const VtermScreen& screen() const { return screen_; }

    bool modes_as_before() const {
        termios now;
        tcgetattr(master_, &now);
        return now.c_iflag == modes_before_.c_iflag && now.c_oflag == modes_before_.c_oflag &&
               now.c_lflag == modes_before_.c_lflag && now.c_cflag == modes_before_.c_cflag;
    }
    bool raw_now() const {
        termios now;
        tcgetattr(master_, &now);
        return !(now.c_lflag & (ICANON | ECHO | ISIG));
    }

    std::string output;  // every byte the child wrote

private:
    static int run_as_job(const std::function<int()>& body) {
        const pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            signal(SIGTTOU, SIG_IGN);
            tcsetpgrp(STDIN_FILENO, getpgrp());
            signal(SIGTTOU, SIG_DFL);
            _exit(body());
        }
        setpgid(job, job);
        int status = 0;
        while (waitpid(job, &status, 0) < 0) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    static int64_t now_ms() {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1'000'000;
    }
    bool take_output() {
        char buffer[8192];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) return false;
        const std::string bytes(buffer, static_cast<size_t>(n));
        if (options_.kitty && (output + bytes).find("\x1b[?u", output.size() > 3 ? output.size() - 3 : 0) != std::string::npos)
            send("\x1b[?0u");
        output += bytes;
        screen_.feed(bytes);
        return true;
    }

    Options options_;
    VtermScreen screen_;
    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    termios modes_before_{};
};
