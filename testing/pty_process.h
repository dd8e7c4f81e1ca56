// A child process running on the slave side of a pseudo-terminal: a program, or a function of
// the test itself. The parent holds the master side: what the child writes comes out of it,
// what the parent writes is the child's keyboard.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct PtyOptions {
    std::string program;                 // path of the executable
    std::vector<std::string> arguments;  // after argv[0]
    int rows = 25, columns = 80;
    std::string term = "xterm-256color";
    std::string colorterm;          // COLORTERM; empty leaves it unset
    std::string working_directory;  // empty: the parent's
    // Further variables, set after TERM and COLORTERM (an empty value unsets the name).
    std::vector<std::pair<std::string, std::string>> environment;
    // Runs the child in a process group of its own in the terminal's foreground, as a shell runs
    // a job, so that it can be stopped (a session leader's own group is orphaned, and never
    // stops). The process started is then the job's parent, ending as the job ends.
    bool job_control = false;
};

// How the child ended.
struct ExitStatus {
    bool exited = false;  // by exit(): `code` holds the status
    int code = -1;
    bool signalled = false;  // by a signal: `signal` holds it
    int signal = 0;
};
std::string describe(const ExitStatus& status);

class PtyProcess {
public:
    // Starts the child. Throws std::runtime_error when the pty or the fork cannot be had.
    explicit PtyProcess(const PtyOptions& options);
    // Runs `body` in the child in place of a program (`program` and `arguments` are not used);
    // the child ends with the status `body` returns.
    PtyProcess(const PtyOptions& options, const std::function<int()>& body);
    // Kills a child still running (SIGKILL) and reaps it.
    ~PtyProcess();
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    pid_t pid() const { return pid_; }
    int master_fd() const { return master_; }

    // Writes all of `bytes` to the child's input.
    void send(std::string_view bytes);
    // Reads what the child has written, waiting at most timeout_ms for the first byte.
    // Empty when nothing came; sets hung_up() when the slave side is closed for good.
    std::string read_some(int timeout_ms);
    bool hung_up() const { return hung_up_; }

    // The pty's terminal modes as the child sees them (one termios serves both sides).
    termios modes() const;
    // The modes the pty had before the child started.
    const termios& modes_at_start() const { return modes_at_start_; }

    // New window size; the kernel sends the child SIGWINCH.
    void resize(int rows, int columns);
    void signal(int sig);
    // The terminal goes away under the child, as when its window is closed.
    void hang_up();
    // The process group in the terminal's foreground (the job's, with job_control).
    pid_t foreground_group() const;

    // Reaps the child if it has ended; the status once it has.
    std::optional<ExitStatus> poll_exit();

private:
    void start(const PtyOptions& options, const std::function<int()>* body);

    pid_t pid_ = -1;
    int master_ = -1;
    bool hung_up_ = false;
    std::optional<ExitStatus> status_;
    termios modes_at_start_{};
};

// Whether process `pid` is stopped (by SIGTSTP or the like).
bool process_is_stopped(pid_t pid);

// Equal terminal modes: flags, control characters and speeds.
bool same_modes(const termios& a, const termios& b);
std::string describe_modes(const termios& t);
