// The terminal's state shared by the program's flow (tty_posix.cpp), the way out
// (tty_give_back_posix.cpp) and the signal handlers (tty_signals_posix.cpp). Internal to those.
#pragma once

#include <signal.h>
#include <termios.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "pc/console.h"
#include "terminal/colour_match.h"

namespace tty_detail {

// The signals whose default action ends the program: the terminal is given back before they
// take effect. Besides these, the real-time signals SIGRTMIN to SIGRTMAX.
constexpr int FATAL_SIGNALS[] = {
    SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV, SIGABRT,   SIGBUS,  SIGFPE, SIGILL,  SIGUSR1,
    SIGUSR2,   SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS, SIGTRAP, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Room for the real-time signals (Linux has 31 or 32 of them for programs).
constexpr int MAX_REALTIME_SIGNALS = 33;
constexpr int OTHER_SIGNALS[] = {SIGTSTP, SIGCONT, SIGWINCH};
constexpr int SIGNAL_WRITE_TIMEOUT_MS = 1000;
constexpr int GIVE_BACK_TIMEOUT_MS = 5000;
// The most written at once to an inherited (blocking) descriptor once a poll says it has room:
// a terminal that takes some takes this much without holding the program up.
constexpr size_t INHERITED_WRITE_PIECE = 1024;

struct ModeSequences {
    char leave[160];
    size_t leave_size;
    char enter[64];
    size_t enter_size;
};

struct SavedAction {
    int signal;
    bool installed;
    struct sigaction old;
};

// All of it written by the program's flow and read by the handlers. The two-slot buffers are
// filled in the slot not in use, then published by switching the index, so a handler always
// sees a complete one.
struct TtyState {
    volatile sig_atomic_t open = 0;
    volatile sig_atomic_t left_for_stop = 0;
    std::atomic<unsigned> events{0};
    int fd = -1;     // the terminal's output, and the descriptor its modes and size are set through
    int in_fd = -1;  // its input: the same as `fd` unless `inherited`
    // `fd` and `in_fd` are the program's standard output and input, shared with the shell: used
    // blocking as they are (after a poll says they are ready), and never closed.
    bool inherited = false;
    int wake_read = -1, wake_write = -1;
    // Set while an update may be only partly sent: a way out must then end it (CSI ?2026l).
    volatile sig_atomic_t update_cut = 0;
    termios saved{}, raw{};
    ModeSequences sequences[2]{};
    volatile sig_atomic_t sequence_slot = 0;
    Frame frames[2]{};
    ColourMode frame_modes[2]{};
    volatile sig_atomic_t frame_slot = -1;  // -1: no frame shown yet
    SavedAction actions[std::size(FATAL_SIGNALS) + MAX_REALTIME_SIGNALS + std::size(OTHER_SIGNALS)]{};
};

extern TtyState g_tty;

// Writes all of `data` to `fd`, polling for room, for `timeout_ms` at most (on inherited
// descriptors, which block, a piece at a time once the terminal has room). Signal-safe.
bool write_all_to(int fd, const char* data, size_t size, int timeout_ms);
// CAN, the end of an update that was cut short, then the leave sequence in force. Signal-safe.
void send_leave_sequence(int timeout_ms);
// Modes as found, the leave sequence, `last` on the normal screen (when given). Signal-safe.
void give_back(const Frame* last, ColourMode mode, int timeout_ms);
// give_back() with the last frame noted, once. Signal-safe.
void give_back_from_signal();

void install_handlers();
void uninstall_handlers();

}  // namespace tty_detail
