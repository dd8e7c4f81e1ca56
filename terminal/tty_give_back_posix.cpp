// The way out that the program's flow (tty_give_back) and the signal handlers share: the
// terminal's modes as found, the screen modes left, the last frame on the normal screen. Only
// async-signal-safe calls in here, on the static buffers of tty_state_posix.h.
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "terminal/ansi_last_screen.h"
#include "terminal/tty_state_posix.h"

namespace tty_detail {

namespace {

char g_last_screen[LAST_SCREEN_MAX_BYTES];

int64_t monotonic_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1'000'000;
}

}  // namespace

bool write_all_to(int fd, const char* data, size_t size, int timeout_ms) {
    const int64_t deadline = monotonic_ms() + timeout_ms;
    while (size > 0) {
        if (g_tty.inherited) {  // a blocking descriptor: written only once there is room
            const int64_t left = deadline - monotonic_ms();
            pollfd p{fd, POLLOUT, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        }
        const ssize_t n = write(fd, data, g_tty.inherited ? std::min(size, INHERITED_WRITE_PIECE) : size);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;  // hung up, or worse
        const int64_t left = deadline - monotonic_ms();
        if (left <= 0) return false;
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, static_cast<int>(left));
    }
    return true;
}

void send_leave_sequence(int timeout_ms) {
    const ModeSequences& s = g_tty.sequences[g_tty.sequence_slot];
    if (s.leave_size == 0) return;
    // CAN first: output cut short by a signal may have left a sequence half-sent; and an update
    // cut short is ended, so the terminal shows what follows (ended only then: kitty, for one,
    // logs an end without a beginning as the program's fault).
    write_all_to(g_tty.fd, "\x18", 1, timeout_ms);
    if (g_tty.update_cut) write_all_to(g_tty.fd, "\x1b[?2026l", 8, timeout_ms);
    write_all_to(g_tty.fd, s.leave, s.leave_size, timeout_ms);
}

// The restore both ways out share: modes as found, screen modes left, last screen on view.
void give_back(const Frame* last, ColourMode mode, int timeout_ms) {
    tcsetattr(g_tty.fd, TCSANOW, &g_tty.saved);
    send_leave_sequence(timeout_ms);
    if (last) {
        const size_t n = render_last_screen(*last, mode, g_last_screen, sizeof g_last_screen);
        write_all_to(g_tty.fd, g_last_screen, n, timeout_ms);
    }
}

// The way out of a signal: everything from the static buffers.
void give_back_from_signal() {
    if (!g_tty.open) return;
    g_tty.open = 0;
    const int slot = g_tty.frame_slot;
    give_back(slot >= 0 ? &g_tty.frames[slot] : nullptr, slot >= 0 ? g_tty.frame_modes[slot] : ColourMode::Ansi16,
              SIGNAL_WRITE_TIMEOUT_MS);
}

}  // namespace tty_detail
