// The contract of tty.h on a POSIX terminal.
//
// Everything a signal handler touches is kept in static buffers (tty_state_posix.h), prepared
// ahead by the console (the sequence that leaves its screen modes, the last frame shown), so
// that the handlers (tty_signals_posix.cpp) only do async-signal-safe work: tcsetattr, write,
// re-raise.
#include "terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "terminal/poll_wakeup_posix.h"
#include "terminal/tty_descriptors_posix.h"
#include "terminal/tty_sanitizer_posix.h"
#include "terminal/tty_state_posix.h"

namespace tty_detail {
TtyState g_tty;
}  // namespace tty_detail

using namespace tty_detail;

namespace {

termios raw_modes(termios t) {
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

void close_all() {
    if (g_tty.fd >= 0 && !g_tty.inherited) close(g_tty.fd);
    for (int* fd : {&g_tty.wake_read, &g_tty.wake_write}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
    g_tty.fd = g_tty.in_fd = -1;
    g_tty.inherited = false;
}

// Whether `fd` is ready for `events` at once.
bool ready_now(int fd, short events) {
    pollfd p{fd, events, 0};
    return poll(&p, 1, 0) > 0;
}

// After a read or write that moved nothing (`n`, its result, 0 or -1): nothing now while the
// terminal has nothing or takes nothing without waiting; else (an end of file, a hang-up, an
// error) it has gone.
TtyTransfer nothing_moved(ssize_t n) {
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return {};
    return {0, true};
}

// exit() without the console's finish: the terminal is still given back.
void give_back_at_exit() {
    if (!g_tty.open) return;
    const int slot = g_tty.frame_slot;
    if (slot >= 0) {
        tty_give_back(g_tty.frames[slot], g_tty.frame_modes[slot]);
    } else {
        tty_give_back(Frame{}, ColourMode::Ansi16);
    }
}

}  // namespace

bool tty_open(std::string* error) {
    auto fail = [error](const char* reason) {
        if (error) *error = reason;
        close_all();
        return false;
    };
    if (!isatty(STDIN_FILENO)) return fail("standard input is not a terminal");
    if (!isatty(STDOUT_FILENO)) return fail("standard output is not a terminal");
    if (g_tty.open) return fail("the terminal is already in use");

    const TtyDescriptors found = tty_find_descriptors();
    if (found.input < 0) return fail("cannot open the terminal");
    g_tty.fd = found.output;
    g_tty.in_fd = found.input;
    g_tty.inherited = found.inherited;
    if (tcgetattr(g_tty.fd, &g_tty.saved) != 0) return fail("cannot read the terminal's modes");
    int wake[2];
    if (!open_wakeup_pipe(wake)) return fail("cannot make a pipe for signals");
    g_tty.wake_read = wake[0];
    g_tty.wake_write = wake[1];

    g_tty.raw = raw_modes(g_tty.saved);
    g_tty.sequences[0] = g_tty.sequences[1] = ModeSequences{};
    g_tty.frame_slot = -1;
    g_tty.left_for_stop = 0;
    g_tty.update_cut = 0;
    g_tty.events = 0;
    g_tty.open = 1;
    install_handlers();
    static bool at_exit_registered = false;
    if (!at_exit_registered) at_exit_registered = std::atexit(give_back_at_exit) == 0;
    tty_on_sanitizer_death(give_back_from_signal);
    if (tcsetattr(g_tty.fd, TCSANOW, &g_tty.raw) != 0) {
        g_tty.open = 0;
        uninstall_handlers();
        return fail("cannot put the terminal in raw mode");
    }
    return true;
}

bool tty_is_open() { return g_tty.open != 0; }

TtyHandles tty_handles() { return {g_tty.in_fd, g_tty.fd, g_tty.wake_read}; }

TtyTransfer tty_read_some(TtyInput* buffer, size_t count) {
    for (;;) {
        // An inherited descriptor blocks: it is read only when a poll says there is input (or an end).
        if (g_tty.inherited && !ready_now(g_tty.in_fd, POLLIN)) return {};
        const ssize_t n = read(g_tty.in_fd, buffer, count);
        if (n > 0) return {static_cast<size_t>(n), false};
        if (n < 0 && errno == EINTR) continue;
        return nothing_moved(n);
    }
}

TtyTransfer tty_write_some(const char* data, size_t size) {
    if (g_tty.inherited && !ready_now(g_tty.fd, POLLOUT)) return {};
    const ssize_t n = write(g_tty.fd, data, g_tty.inherited ? std::min(size, INHERITED_WRITE_PIECE) : size);
    if (n > 0) return {static_cast<size_t>(n), false};
    if (n < 0 && errno == EINTR) return {};
    return nothing_moved(n);
}

void tty_note_update_cut(bool cut) { g_tty.update_cut = cut ? 1 : 0; }

unsigned tty_take_events() {
    char drain[64];
    while (g_tty.wake_read >= 0 && read(g_tty.wake_read, drain, sizeof drain) > 0) {}
    return g_tty.events.exchange(0);
}

bool tty_window_size(int* rows, int* columns) {
    winsize ws{};
    if (g_tty.fd < 0 || ioctl(g_tty.fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
    *rows = ws.ws_row;
    *columns = ws.ws_col;
    return true;
}

void tty_set_mode_sequences(std::string_view leave, std::string_view enter) {
    const int slot = 1 - g_tty.sequence_slot;
    ModeSequences& s = g_tty.sequences[slot];
    s.leave_size = std::min(leave.size(), sizeof s.leave);
    std::memcpy(s.leave, leave.data(), s.leave_size);
    s.enter_size = std::min(enter.size(), sizeof s.enter);
    std::memcpy(s.enter, enter.data(), s.enter_size);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_tty.sequence_slot = slot;
}

void tty_note_frame(const Frame& frame, ColourMode mode) {
    const int slot = g_tty.frame_slot == 0 ? 1 : 0;
    g_tty.frames[slot] = frame;
    g_tty.frame_modes[slot] = mode;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_tty.frame_slot = slot;
}

bool tty_write_all(const char* data, size_t size, int timeout_ms) {
    return g_tty.fd >= 0 && write_all_to(g_tty.fd, data, size, timeout_ms);
}

void tty_give_back(const Frame& last, ColourMode mode) {
    if (!g_tty.open) return;
    // Signals wait until the terminal is back; they then act as if we had never been here.
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    g_tty.open = 0;
    give_back(&last, mode, GIVE_BACK_TIMEOUT_MS);
    uninstall_handlers();
    close_all();
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

bool tty_can_suspend() { return true; }

// The SIGTSTP handler gives the terminal back and stops; SIGCONT's takes it again and wakes the
// console with a continue event, which draws the screen again. While a save holds the signals
// blocked, the stop waits for the save to end.
void tty_suspend() { raise(SIGTSTP); }
