/*
 * Starts a child on the slave side of a new pseudo-terminal and drives it from the master side.
 * start() prepares arguments and environment, opens the pty and forks; the child takes the slave
 * as its controlling terminal and then runs a program or a function, directly or as a foreground
 * job. The parent then writes and reads through master_, while poll_exit() or the destructor reaps
 * the child. status_ stays empty until poll_exit() has reaped it, and that decides whether pid_
 * may still be signalled.
 */
#include "testing/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#if __has_include(<pty.h>)
#include <pty.h>  // openpty, login_tty: glibc and musl
#else
#include <util.h>  // the same on macOS and the BSDs
#endif
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

// Variables that would tell the child which terminal it runs in; each test names its own.
constexpr const char* TERMINAL_VARIABLES[] = {
    "TERM",        "COLORTERM",       "TMUX",
    "STY",         "KITTY_WINDOW_ID", "WT_SESSION",
    "VTE_VERSION", "TERM_PROGRAM",    "TERM_PROGRAM_VERSION",
    "LINES",       "COLUMNS",
};

bool names_variable(const std::string& entry, const std::string& name) {
    // The '=' must follow the name directly, so "TERM" does not match "TERM_PROGRAM=x". The size
    // test comes first to keep the index in range.
    return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
}

void set_variable(std::vector<std::string>& env, const std::string& name, const std::string& value) {
    // Erasing before adding leaves one entry for the name even if the inherited environment held
    // duplicates.
    std::erase_if(env, [&](const std::string& e) { return names_variable(e, name); });
    if (!value.empty()) env.push_back(name + "=" + value);
}

std::vector<std::string> child_environment(const PtyOptions& options) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    // Order matters: inherited terminal variables go first, and the test's own list comes last, so
    // it can override TERM or put TMUX back.
    for (const char* name : TERMINAL_VARIABLES) set_variable(env, name, "");
    set_variable(env, "TERM", options.term);
    set_variable(env, "COLORTERM", options.colorterm);
    for (const auto& [name, value] : options.environment) set_variable(env, name, value);
    return env;
}

// The result points into `strings`, which must outlive it and not be changed meanwhile.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

// The child's own work: the body, or the program (reached through exec).
[[noreturn]] void run_body_or_program(char** argv, char** envp, const std::function<int()>* body) {
    if (body) {
        environ = envp;
        // _exit() skips the atexit handlers copied from the parent and does not flush stdio, so a
        // body that prints through stdio must flush it itself.
        _exit((*body)());
    }
    execve(argv[0], argv, envp);
    static const char message[] = "pty child: cannot run the program\n";
    [[maybe_unused]] ssize_t n = write(2, message, sizeof message - 1);
    _exit(127);
}

// Runs the child's work in a process group of its own in the terminal's foreground, and ends
// as that ends.
[[noreturn]] void run_as_job(char** argv, char** envp, const std::function<int()>* body) {
    const pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        ::signal(SIGTTOU, SIG_IGN);  // a background group may not take the foreground otherwise
        tcsetpgrp(STDIN_FILENO, getpgrp());
        ::signal(SIGTTOU, SIG_DFL);
        run_body_or_program(argv, envp, body);
    }
    // Parent and child both set the group, so it exists whichever of them runs first.
    setpgid(job, job);
    int status = 0;
    // Without WUNTRACED a stopped job does not count as ended, so this process waits on through a
    // stop.
    while (waitpid(job, &status, 0) < 0) {}
    // A job killed by SIGTERM (15) ends this process with 128 + 15 = 143, so poll_exit() reports
    // an exit code there, not a signal.
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// In the child, between fork and exec: only async-signal-safe calls on the way to a program.
[[noreturn]] void run_child(int slave, const char* directory, char** argv, char** envp,
                            const std::function<int()>* body, bool job_control) {
    // login_tty() starts a new session and puts the slave on 0, 1 and 2, so the messages written
    // to 2 after it come out of the master.
    if (login_tty(slave) != 0) _exit(126);
    if (directory && chdir(directory) != 0) {
        static const char message[] = "pty child: cannot change directory\n";
        [[maybe_unused]] ssize_t n = write(2, message, sizeof message - 1);
        _exit(126);
    }
    if (job_control) run_as_job(argv, envp, body);
    run_body_or_program(argv, envp, body);
}

}  // namespace

std::string describe(const ExitStatus& status) {
    if (status.exited) return "exit status " + std::to_string(status.code);
    if (status.signalled) return std::string("killed by signal ") + strsignal(status.signal);
    return "still running";
}

PtyProcess::PtyProcess(const PtyOptions& options) { start(options, nullptr); }

PtyProcess::PtyProcess(const PtyOptions& options, const std::function<int()>& body) { start(options, &body); }

void PtyProcess::start(const PtyOptions& options, const std::function<int()>* body) {
    std::vector<std::string> args{options.program};
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    // All strings and pointer arrays are built before the fork, since the child must not allocate
    // on its way to exec.
    std::vector<std::string> env = child_environment(options);
    std::vector<char*> argv = pointers_to(args);
    std::vector<char*> envp = pointers_to(env);
    const char* directory = options.working_directory.empty() ? nullptr : options.working_directory.c_str();

    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) fail("openpty");
    // A program started later would otherwise inherit the master and keep this terminal alive
    // after hang_up().
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // Read before the fork, while the child cannot yet have changed the modes.
    if (tcgetattr(slave, &modes_at_start_) != 0) fail("tcgetattr");

    // What the parent's stdio still holds would otherwise be written a second time by the
    // child, into the terminal, when a function run there returns.
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ < 0) fail("fork");
    if (pid_ == 0) {
        // A child holding its own master would keep the terminal from hanging up when the parent
        // closes its side.
        close(master_);
        run_child(slave, directory, argv.data(), envp.data(), body, options.job_control);
    }
    // With the parent's copy gone, the slave closes when its last user in the child's processes
    // does, which read_some() needs to notice the end.
    close(slave);
}

PtyProcess::~PtyProcess() {
    // Once reaped, the pid may belong to another process, so it is killed only while status_ is
    // empty.
    if (!status_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        int raw = 0;
        while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {}
    }
    if (master_ >= 0) close(master_);
}

void PtyProcess::send(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("write to pty");
        }
        // write() may take just a part; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

std::string PtyProcess::read_some(int timeout_ms) {
    if (hung_up_) return {};
    pollfd p{master_, POLLIN, 0};
    int ready = poll(&p, 1, timeout_ms);
    // A timeout and a failed poll() both give an empty string without setting hung_up_, so callers
    // can try again.
    if (ready <= 0) return {};
    char buffer[65536];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) return std::string(buffer, static_cast<size_t>(n));
    if (n == 0 || errno == EIO) hung_up_ = true;  // every slave descriptor is closed
    return {};
}

termios PtyProcess::modes() const {
    termios t{};
    if (tcgetattr(master_, &t) != 0) fail("tcgetattr");
    return t;
}

void PtyProcess::resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
}

void PtyProcess::signal(int sig) {
    // With job_control, pid_ is the job's parent; the job itself is reached through
    // foreground_group().
    if (!status_) kill(pid_, sig);
}

void PtyProcess::hang_up() {
    if (master_ >= 0) close(master_);
    // The -1 keeps the destructor from closing the descriptor again, and hung_up_ makes
    // read_some() return at once.
    master_ = -1;
    hung_up_ = true;
}

pid_t PtyProcess::foreground_group() const { return tcgetpgrp(master_); }

std::optional<ExitStatus> PtyProcess::poll_exit() {
    // A child can be waited for once, so later calls answer from the stored status.
    if (status_) return status_;
    int raw = 0;
    pid_t r = waitpid(pid_, &raw, WNOHANG);
    // waitpid() gives 0 while the child runs and -1 on an error; both read as no status yet.
    if (r != pid_) return std::nullopt;
    ExitStatus s;
    if (WIFEXITED(raw)) {
        s.exited = true;
        s.code = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
        s.signalled = true;
        s.signal = WTERMSIG(raw);
    }
    status_ = s;
    return status_;
}

bool process_is_stopped(pid_t pid) {
    char path[64], stat[512] = {};
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return false;
    // One byte is left unread so that the zeroed buffer stays terminated for strrchr().
    const ssize_t n = read(fd, stat, sizeof stat - 1);
    close(fd);
    // The state follows the command name, which is in parentheses and may hold any byte.
    const char* end = n > 0 ? std::strrchr(stat, ')') : nullptr;
    // In "42 (a) b) T 1" the last ')' is the one after b, and the state two bytes on is 'T'. Where
    // /proc is absent the open above fails and the answer is false.
    return end && end[1] == ' ' && end[2] == 'T';
}

bool same_modes(const termios& a, const termios& b) {
    // Compared field by field, since a memcmp of whole structures would also see padding.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

std::string describe_modes(const termios& t) {
    char text[160];
    std::snprintf(text, sizeof text, "iflag %#o oflag %#o cflag %#o lflag %#o VMIN %u VTIME %u",
                  static_cast<unsigned>(t.c_iflag), static_cast<unsigned>(t.c_oflag), static_cast<unsigned>(t.c_cflag),
                  static_cast<unsigned>(t.c_lflag), static_cast<unsigned>(t.c_cc[VMIN]),
                  static_cast<unsigned>(t.c_cc[VTIME]));
    return text;
}
