#include "terminal/terminal_console.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "terminal/ansi_writer.h"
#include "terminal/console_keys.h"
#include "terminal/console_screen.h"
#include "terminal/key_decoder.h"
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
constexpr int FINISH_FLUSH_TIMEOUT_MS = 5000;
constexpr int64_t NO_WAIT = -1;
constexpr int64_t FOREVER = INT64_MAX;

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

class TerminalConsoleImpl final : public TerminalConsole {
public:
    TerminalConsoleImpl(TtyHandles handles, ColourMode mode, bool linux_console) : handles_(handles), mode_(mode) {
        timespec wall;
        clock_gettime(CLOCK_REALTIME, &wall);
        origin_ns_ = clock_ns(CLOCK_MONOTONIC);
        midnight_offset_ns_ = local_time_since_midnight_ns(wall);
        settings_.mode = mode;
        settings_.linux_console = linux_console;
        update_layout();
    }
    ~TerminalConsoleImpl() override {
        if (!finished_) finish(has_frame_ ? latest_ : Frame{});
    }

    int64_t now_ns() override { return clock_ns(CLOCK_MONOTONIC) - origin_ns_; }
    int64_t midnight_offset_ns() override { return midnight_offset_ns_; }

    void sleep_until_ns(int64_t deadline_ns) override {
        pump_output();
        do {
            wait_once(deadline_ns);
        } while (now_ns() < deadline_ns);
    }

    void present(const Frame& frame) override {
        latest_ = frame;
        has_frame_ = true;
        dirty_ = true;
        tty_note_frame(frame, mode_);
        // The first frame goes out when the program first waits: a run that ends before that
        // (an error line at start-up) leaves the normal screen alone but for its last rows.
        if (entered_) pump_output();
    }

    void read_keys(std::deque<PcKeystroke>& keys, bool wait) override {
        pump_output();
        wait_once(NO_WAIT);
        while (wait && keys_.empty()) wait_once(FOREVER);
        console_deliver_keys(keys_, keys);
    }

    void finish(const Frame& last) override {
        if (finished_) return;
        finished_ = true;
        // The alternate screen shows the true last state before it is left, however slow the
        // terminal: what is pending goes out, then the last frame as a diff against it.
        if (out_sent_ < out_.size())
            send_all(out_.data() + out_sent_, out_.size() - out_sent_);
        out_.clear();
        out_sent_ = 0;
        if (entered_) {
            latest_ = last;
            render();
            send_all(out_.data(), out_.size());
        }
        tty_give_back(last, mode_);
    }

    // Asks whether the terminal speaks the kitty keyboard protocol: its flags answer comes
    // before the device attributes that every terminal answers.
    void query_kitty_keyboard() {
        const std::string_view query = kitty_keyboard_query();
        tty_write_all(query.data(), query.size(), static_cast<int>(KITTY_QUERY_NS / NS_PER_MS));
        const int64_t deadline = now_ns() + KITTY_QUERY_NS;
        while (!decoder_.replies().device_attributes && now_ns() < deadline) wait_once(deadline);
        kitty_ = decoder_.replies().kitty_before_attributes;
    }

private:
    // One round of waiting until `deadline_ns` (or not at all, or for ever) for input, room for
    // output, a signal, or the ESC timeout, and serving whatever came.
    void wait_once(int64_t deadline_ns) {
        int64_t until = deadline_ns;
        if (decoder_.waiting() && until != NO_WAIT) until = std::min(until, last_input_ns_ + ESC_TIMEOUT_NS);
        // Output is waited for only while some is pending (poll skips a negative descriptor).
        pollfd fds[3] = {{handles_.input, POLLIN, 0},
                         {out_sent_ < out_.size() ? handles_.output : -1, POLLOUT, 0},
                         {handles_.wakeup, POLLIN, 0}};
        timespec timeout{};
        const timespec* wait_for = nullptr;
        if (until != FOREVER) {
            const int64_t left = until == NO_WAIT ? 0 : std::max<int64_t>(0, until - now_ns());
            timeout = {static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
            wait_for = &timeout;
        }
        if (poll_for(fds, 3, wait_for) > 0) {
            if (fds[2].revents & POLLIN) handle_events();
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) read_input();
            if (fds[1].revents & (POLLOUT | POLLHUP | POLLERR)) pump_output();
        }
        if (decoder_.waiting() && now_ns() >= last_input_ns_ + ESC_TIMEOUT_NS) decoder_.timeout(keys_);
        console_settle_keys(keys_, window_);
    }

    // Output that must all go before the terminal is given back; an update it leaves unfinished
    // (the terminal took too long) is ended on the way out.
    void send_all(const char* data, size_t size) {
        tty_note_update_cut(true);
        tty_note_update_cut(!tty_write_all(data, size, FINISH_FLUSH_TIMEOUT_MS));
    }

    void read_input() {
        char buffer[4096];
        for (;;) {
            const TtyTransfer got = tty_read_some(buffer, sizeof buffer);
            if (got.gone) hang_up();
            if (got.count == 0) return;
            decoder_.feed({buffer, got.count}, keys_);
            console_settle_keys(keys_, window_);
            last_input_ns_ = now_ns();
        }
    }

    // The terminal has gone: the program cannot go on without it, so it ends as on SIGHUP.
    [[noreturn]] void hang_up() {
        finish(has_frame_ ? latest_ : Frame{});
        signal(SIGHUP, SIG_DFL);
        raise(SIGHUP);
        std::_Exit(129);
    }

    void handle_events() {
        const unsigned events = tty_take_events();
        if (events & TTY_CONTINUED) {
            // What was still unsent belonged to the screen before the suspension (whose way out
            // ended any update cut short).
            out_.clear();
            out_sent_ = 0;
            tty_note_update_cut(false);
        }
        if (events & (TTY_RESIZED | TTY_CONTINUED)) {
            update_layout();
            dirty_ = has_frame_ && entered_;
            pump_output();
        }
    }

    void update_layout() {
        int rows = FRAME_ROWS, columns = FRAME_COLUMNS;
        if (!tty_window_size(&rows, &columns)) rows = FRAME_ROWS, columns = FRAME_COLUMNS;
        window_ = console_place_frame(rows, columns, &settings_);
        repaint_ = true;
    }

    // Sends what is pending without waiting; once all is out and a newer frame waits, renders
    // it as a diff against what the terminal really has, and sends that in one write.
    void pump_output() {
        for (;;) {
            if (out_sent_ < out_.size()) {
                tty_note_update_cut(true);
                const TtyTransfer sent = tty_write_some(out_.data() + out_sent_, out_.size() - out_sent_);
                if (sent.gone) hang_up();
                out_sent_ += sent.count;
                if (out_sent_ < out_.size()) return;  // the rest goes when the terminal takes more
                tty_note_update_cut(false);
            }
            out_.clear();
            out_sent_ = 0;
            if (!dirty_) return;
            dirty_ = false;
            render();
            if (out_.empty()) return;
        }
    }

    void render() {
        if (!entered_) {
            entered_ = true;
            tty_set_mode_sequences(leave_sequence(kitty_, settings_.linux_console), enter_sequence(kitty_));
            out_.append(enter_sequence(kitty_));
            repaint_ = true;
        }
        console_render(window_, repaint_, latest_, settings_, shown_, out_);
        repaint_ = false;
    }

    TtyHandles handles_;
    ColourMode mode_;
    WriterSettings settings_;
    int64_t origin_ns_ = 0, midnight_offset_ns_ = 0;
    KeyDecoder decoder_;
    std::deque<PcKeystroke> keys_;
    int64_t last_input_ns_ = 0;
    TerminalPicture shown_;
    Frame latest_;
    bool has_frame_ = false, dirty_ = false, repaint_ = true, entered_ = false;
    bool kitty_ = false, finished_ = false;
    ConsoleWindow window_;
    std::string out_;
    size_t out_sent_ = 0;
};

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::open(std::string* error) {
    if (!tty_open(error)) return nullptr;
    const char* term = getenv("TERM");
    auto console = std::make_unique<TerminalConsoleImpl>(tty_handles(), colour_mode_for(term, getenv("COLORTERM")),
                                                         is_linux_console(term));
    console->query_kitty_keyboard();
    return console;
}
