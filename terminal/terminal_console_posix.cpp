// The terminal console on POSIX: the controlling terminal read and written without waiting
// (tty.h), keys decoded from its bytes, and the wait a poll on its descriptors and on the wake-up
// pipe of the signal handlers. What it shares with the Windows console is in console_core.h.
#include <poll.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "keys/key_decoder.h"
#include "terminal/console_core.h"
#include "terminal/poll_wakeup_posix.h"
#include "terminal/terminal_modes.h"
#include "terminal/tty.h"

namespace {

constexpr int64_t NS_PER_MS = 1'000'000;
// A lone ESC is the Esc key once this long has passed with nothing after it.
constexpr int64_t ESC_TIMEOUT_NS = 40 * NS_PER_MS;
// How long the kitty keyboard query may hold up the start. The wait ends at the answer to the
// device attributes, which every terminal gives; this bound is for one that never does. A
// terminal on a loaded machine or over a slow link answers late, and an answer that misses the
// bound loses the protocol (and Esc without a timeout) for the whole run: so it is generous.
constexpr int64_t KITTY_QUERY_NS = 1000 * NS_PER_MS;

int64_t clock_ns(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

int64_t local_time_since_midnight_ns(const timespec& wall) {
    tm local{};
    const time_t seconds = wall.tv_sec;
    localtime_r(&seconds, &local);
    return ((int64_t{local.tm_hour} * 60 + local.tm_min) * 60 + local.tm_sec) * 1'000'000'000 + wall.tv_nsec;
}

class PosixConsole final : public ConsoleCore {
public:
    PosixConsole(TtyHandles handles, ColourMode mode, bool linux_console)
        : ConsoleCore(mode, linux_console), handles_(handles) {
        timespec wall;
        clock_gettime(CLOCK_REALTIME, &wall);
        origin_ns_ = clock_ns(CLOCK_MONOTONIC);
        midnight_offset_ns_ = local_time_since_midnight_ns(wall);
    }

    int64_t now_ns() override { return clock_ns(CLOCK_MONOTONIC) - origin_ns_; }
    int64_t midnight_offset_ns() override { return midnight_offset_ns_; }

    // Asks whether the terminal speaks the kitty keyboard protocol: its flags answer comes
    // before the device attributes that every terminal answers.
    void query_kitty_keyboard() {
        const std::string_view query = kitty_keyboard_query();
        tty_write_all(query.data(), query.size(), static_cast<int>(KITTY_QUERY_NS / NS_PER_MS));
        const int64_t deadline = now_ns() + KITTY_QUERY_NS;
        while (!decoder_.replies().device_attributes && now_ns() < deadline) wait_once(deadline);
        screen().use_kitty_keyboard(decoder_.replies().kitty_before_attributes);
    }

private:
    // Waits for input, room for output, a signal, or the ESC timeout.
    void wait_once(int64_t deadline_ns) override {
        int64_t until = deadline_ns;
        if (decoder_.waiting() && until != NO_WAIT) until = std::min(until, last_input_ns_ + ESC_TIMEOUT_NS);
        // Output is waited for only while some is pending (poll skips a negative descriptor).
        pollfd fds[3] = {{handles_.input, POLLIN, 0},
                         {screen().unsent().empty() ? -1 : handles_.output, POLLOUT, 0},
                         {handles_.wakeup, POLLIN, 0}};
        timespec timeout{};
        const timespec* wait_for = nullptr;
        if (until != FOREVER) {
            const int64_t left = until == NO_WAIT ? 0 : std::max<int64_t>(0, until - now_ns());
            timeout = {static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
            wait_for = &timeout;
        }
        if (poll_for(fds, 3, wait_for) > 0) {
            // Input first: the keys waiting now were typed before a change of the window that
            // came with them could be shown, and are taken as typed in the window as it was.
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) read_input();
            if (fds[2].revents & POLLIN) handle_events();
            if (fds[1].revents & (POLLOUT | POLLHUP | POLLERR)) send_output();
        }
        if (decoder_.waiting() && now_ns() >= last_input_ns_ + ESC_TIMEOUT_NS) decoder_.timeout(keys());
        settle_keys();
    }

    void read_input() {
        char buffer[4096];
        for (;;) {
            const TtyTransfer got = tty_read_some(buffer, sizeof buffer);
            if (got.gone) hang_up();
            if (got.count == 0) return;
            decoder_.feed({buffer, got.count}, keys());
            settle_keys();
            last_input_ns_ = now_ns();
        }
    }

    // The terminal has gone: the program cannot go on without it, so it ends as on SIGHUP.
    [[noreturn]] void hang_up() {
        finish(screen().latest());
        signal(SIGHUP, SIG_DFL);
        raise(SIGHUP);
        std::_Exit(129);
    }

    void handle_events() {
        const unsigned events = tty_take_events();
        if (events & TTY_CONTINUED) {
            // What was still unsent belonged to the screen before the suspension (whose way out
            // ended any update cut short).
            screen().drop_output();
            tty_note_update_cut(false);
        }
        if (events & (TTY_RESIZED | TTY_CONTINUED)) {
            window_changed();
            send_output();
        }
    }

    // Sends what is pending without waiting; once all is out and a newer frame waits, renders
    // it as a diff against what the terminal really has, and sends that in one write.
    void send_output() override {
        do {
            if (!send_unsent()) return;  // the rest goes when the terminal takes more
        } while (render_latest());
    }

    // As much of the unsent output as the terminal takes now: true once it has all gone.
    bool send_unsent() {
        const std::string_view unsent = screen().unsent();
        if (unsent.empty()) return true;
        tty_note_update_cut(true);
        const TtyTransfer sent = tty_write_some(unsent.data(), unsent.size());
        if (sent.gone) hang_up();
        screen().sent(sent.count);
        if (!screen().unsent().empty()) return false;
        tty_note_update_cut(false);
        return true;
    }

    TtyHandles handles_;
    int64_t origin_ns_ = 0, midnight_offset_ns_ = 0;
    KeyDecoder decoder_;
    int64_t last_input_ns_ = 0;
};

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::open(std::string* error, bool pointer) {
    (void)pointer;  // no mouse reports are asked of a terminal yet
    if (!tty_open(error)) return nullptr;
    const char* term = getenv("TERM");
    auto console = std::make_unique<PosixConsole>(tty_handles(), colour_mode_for(term, getenv("COLORTERM")),
                                                  is_linux_console(term));
    console->query_kitty_keyboard();
    return console;
}
