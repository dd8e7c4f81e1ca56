// For the terminal console's tests: a function run in a child process on a pseudo-terminal
// whose output the parent feeds to libvterm, as a person at a real terminal would see it.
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
#include <vterm.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

// Runs a test body in a forked child on a pseudo-terminal and plays the terminal for it in the
// parent. The constructor sets up libvterm, forks and releases the body; after that the child's
// output moves on when a test calls one of the pumping or waiting methods. These read the master
// side through take_output, which records the raw bytes and feeds libvterm, whose cells, cursor
// and properties the query methods then inspect. Replies that libvterm generates go back to the
// child as input through send. The destructor kills and reaps a child that wait_exit has not seen
// end.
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

    PtyChild(const Options& options, const std::function<int()>& body) : options_(options) {
        vt_ = vterm_new(options.rows, options.columns);
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_enable_altscreen(screen_, 1);
        callbacks_.settermprop = &PtyChild::on_termprop;
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_reset(screen_, 1);
        vterm_output_set_callback(vt_, &PtyChild::on_output, this);

        // This pipe holds the body back until the parent has saved the terminal modes; otherwise a
        // body that switches to raw mode at once could have its own modes recorded as the original
        // ones.
        int go[2];
        if (pipe(go) != 0) abort();
        winsize ws{static_cast<unsigned short>(options.rows), static_cast<unsigned short>(options.columns), 0, 0};
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            // With its own copy of the write end closed, the child reads end of file and goes on
            // if the parent dies, instead of waiting forever.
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
            // _exit skips the exit handlers and stdio buffers inherited from the test process. It
            // also flushes nothing, so a body that prints through stdio must flush before it
            // returns.
            _exit(body());
        }
        close(go[0]);
        // Non-blocking reads let take_output report that nothing is left, which is what ends the
        // draining loop in wait_exit.
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        tcgetattr(master_, &modes_before_);
        if (write(go[1], "g", 1) != 1) abort();
        close(go[1]);
    }
    ~PtyChild() {
        // A child already reaped must not be signalled, since its pid may by then belong to
        // another process.
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
        vterm_free(vt_);
    }
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;

    void send(const std::string& bytes) {
        // A short write aborts the test, so the bytes must fit into the terminal's input queue in
        // one go.
        if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) abort();
    }
    void resize(int rows, int columns) {
        vterm_set_size(vt_, rows, columns);
        winsize ws{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
        // The kernel sends SIGWINCH to the foreground process group when this changes the size.
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    pid_t pid() const { return pid_; }
    // The terminal goes away under the program, as when a window is closed.
    void hang_up() {
        close(master_);
        // poll ignores a negative descriptor, so the waiting methods still work after this and
        // simply time their checks; the destructor skips the close.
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
        // The state letter follows the command name, which may itself contain spaces and
        // parentheses, so the search is for the last one: "7 (a) b) T 1" gives T.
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
            // Waits at most 50 ms at a time because `done` may depend on something other than
            // output, such as waitpid or the clock. Readable but without data means the child's
            // side is closed, so `done` gets one last check.
            if (poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 50))) > 0 && !take_output()) return done();
        }
        return true;
    }
    void pump_for(int ms) {
        const int64_t end = now_ms() + ms;
        // The extra second keeps pump_until's own deadline from coming before the condition. A
        // closed terminal ends the pumping early.
        pump_until([&] { return now_ms() >= end; }, ms + 1000);
    }
    bool contains(const std::string& utf8_text) const { return dump().find(utf8_text) != std::string::npos; }

    // Waits for the child to end, reading what it writes meanwhile; its wait status.
    int wait_exit(int timeout_ms = 10'000) {
        int status = -1;
        const int64_t end = now_ms() + timeout_ms;
        bool ended = false;
        while (!ended && now_ms() < end) {
            // Short slices let the outer loop carry on after the terminal closes, when pump_until
            // returns at once. The status stays -1 if the time runs out.
            ended = pump_until([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 50);
            if (!ended) usleep(1000);  // the terminal is closed, the child not yet reaped
        }
        exited_ = ended;
        // Output written just before the exit may still be queued in the terminal.
        while (take_output()) {
        }
        return status;
    }
    // Waits for the child to stop (SIGTSTP).
    bool wait_stopped(int timeout_ms = 10'000) {
        int status = 0;
        // This watches the direct child. With job control the body runs one process further down,
        // and is_stopped on foreground() tells its state.
        return pump_until([&] { return waitpid(pid_, &status, WNOHANG | WUNTRACED) == pid_ && WIFSTOPPED(status); },
                          timeout_ms);
    }

    std::string row_text(int row) const {
        std::string text;
        for (int column = 0; column < columns(); ++column) text += glyph(row, column);
        return text;
    }
    std::string dump() const {
        std::string all;
        // The newline after each row keeps contains() from matching text that runs over from one
        // row to the next.
        for (int row = 0; row < rows(); ++row) all += row_text(row) + "\n";
        return all;
    }
    std::string glyph(int row, int column) const {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen_, {row, column}, &cell);
        // A cell that was never written holds 0 and reads as a space. Combining characters after
        // the first code point are left out.
        const uint32_t cp = cell.chars[0] == 0 ? ' ' : cell.chars[0];
        char utf8[4];
        if (cp < 0x80) return std::string(1, static_cast<char>(cp));
        if (cp < 0x800) {
            utf8[0] = static_cast<char>(0xC0 | cp >> 6), utf8[1] = static_cast<char>(0x80 | (cp & 0x3F));
            return std::string(utf8, 2);
        }
        // Three bytes cover code points up to U+FFFF: U+2554 becomes E2 95 94.
        utf8[0] = static_cast<char>(0xE0 | cp >> 12), utf8[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        utf8[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return std::string(utf8, 3);
    }
    VTermScreenCell cell(int row, int column) const {
        VTermScreenCell c;
        vterm_screen_get_cell(screen_, {row, column}, &c);
        return c;
    }
    VTermPos cursor() const {
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos;
    }
    int rows() const {
        int r, c;
        vterm_get_size(vt_, &r, &c);
        return r;
    }
    int columns() const {
        int r, c;
        vterm_get_size(vt_, &r, &c);
        return c;
    }
    bool modes_as_before() const {
        termios now;
        tcgetattr(master_, &now);
        // Compares the four flag words; control characters and line speeds are not looked at.
        return now.c_iflag == modes_before_.c_iflag && now.c_oflag == modes_before_.c_oflag &&
               now.c_lflag == modes_before_.c_lflag && now.c_cflag == modes_before_.c_cflag;
    }
    bool raw_now() const {
        termios now;
        tcgetattr(master_, &now);
        return !(now.c_lflag & (ICANON | ECHO | ISIG));
    }

    bool alt_screen = false, cursor_visible = true;
    std::string output;  // every byte the child wrote

private:
    static int run_as_job(const std::function<int()>& body) {
        const pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            // A background process that calls tcsetpgrp is stopped by SIGTTOU unless it ignores
            // the signal. The default comes back before the body runs.
            signal(SIGTTOU, SIG_IGN);
            tcsetpgrp(STDIN_FILENO, getpgrp());
            signal(SIGTTOU, SIG_DFL);
            _exit(body());
        }
        // Parent and child both set the group, so it exists whichever of them runs first.
        setpgid(job, job);
        int status = 0;
        while (waitpid(job, &status, 0) < 0) {
        }
        // A death by signal is reported as shells do it: SIGINT, signal 2, gives 130.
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
        // The four-byte query may be split between two reads, so the search starts three bytes
        // before the new data. A query wholly inside the earlier output is not found again, hence
        // not answered twice.
        if (options_.kitty && (output + bytes).find("\x1b[?u", output.size() > 3 ? output.size() - 3 : 0) != std::string::npos)
            send("\x1b[?0u");
        output += bytes;
        vterm_input_write(vt_, buffer, static_cast<size_t>(n));
        return true;
    }
    static int on_termprop(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<PtyChild*>(user);
        if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen = value->boolean;
        if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = value->boolean;
        return 1;
    }
    static void on_output(const char* bytes, size_t size, void* user) {
        static_cast<PtyChild*>(user)->send(std::string(bytes, size));
    }

    Options options_;
    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_{};
    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    termios modes_before_{};
};
