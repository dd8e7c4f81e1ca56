// The terminal console on Windows: the console window shown through the same ANSI writer as a
// terminal (virtual terminal processing), typed at through console key events.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "terminal/ansi_writer.h"
#include "terminal/console_keys.h"
#include "terminal/console_screen.h"
#include "terminal/console_key_events.h"
#include "terminal/console_wait_windows.h"
#include "terminal/terminal_console.h"
#include "terminal/terminal_modes.h"
#include "terminal/tty.h"

namespace {

constexpr int64_t NO_WAIT = -1;
constexpr int64_t FOREVER = INT64_MAX;
constexpr size_t EVENTS_PER_READ = 64;
constexpr int FINISH_FLUSH_TIMEOUT_MS = 5000;

// Windows consoles take 24-bit colour; a TERM set by a terminal in between (Wine in a
// terminal, an ssh session) says what that terminal takes.
ColourMode console_colour_mode() {
    const char* term = std::getenv("TERM");
    return term ? colour_mode_for(term, std::getenv("COLORTERM")) : ColourMode::TrueColour;
}

ConsoleKeyEvent key_event_of(const KEY_EVENT_RECORD& record) {
    return {record.bKeyDown != FALSE, record.wVirtualKeyCode, static_cast<char16_t>(record.uChar.UnicodeChar),
            record.dwControlKeyState};
}

class WindowsConsole final : public TerminalConsole {
public:
    explicit WindowsConsole(ColourMode mode) : input_(tty_handles().input), mode_(mode) {
        settings_.mode = mode;
        update_layout();
    }
    ~WindowsConsole() override {
        if (!finished_) finish(has_frame_ ? latest_ : Frame{});
    }

    int64_t now_ns() override { return clock_.now_ns(); }
    int64_t midnight_offset_ns() override { return clock_.midnight_offset_ns(); }

    void sleep_until_ns(int64_t deadline_ns) override {
        flush_output();
        do {
            wait_once(deadline_ns);
        } while (now_ns() < deadline_ns);
    }

    void present(const Frame& frame) override {
        latest_ = frame;
        has_frame_ = true;
        dirty_ = true;
        tty_note_frame(frame, mode_);
        // As on a terminal, the first frame goes out when the program first waits.
        if (entered_) flush_output();
    }

    void read_keys(std::deque<PcKeystroke>& keys, bool wait) override {
        flush_output();
        wait_once(NO_WAIT);
        while (wait && keys_.empty()) wait_once(FOREVER);
        console_deliver_keys(keys_, keys);
    }

    void finish(const Frame& last) override {
        if (finished_) return;
        finished_ = true;
        if (entered_) {
            latest_ = last;
            render();
            tty_write_all(out_.data(), out_.size(), FINISH_FLUSH_TIMEOUT_MS);
        }
        tty_give_back(last, mode_);
    }

private:
    // Waits until the deadline (or not at all, or for ever) for input, and serves what came.
    void wait_once(int64_t deadline_ns) {
        if (!clock_.wait(input_, deadline_ns)) return;
        read_input();
        if (resized_) {
            resized_ = false;
            flush_output();
        }
    }

    // Pre: input events wait. Reads them all without blocking.
    void read_input() {
        INPUT_RECORD records[EVENTS_PER_READ];
        for (;;) {
            const TtyTransfer got = tty_read_some(records, EVENTS_PER_READ);
            if (got.gone) hang_up();
            if (got.count == 0) return;
            for (size_t i = 0; i < got.count; ++i) take_event(records[i]);
            console_settle_keys(keys_, window_);
        }
    }

    void take_event(const INPUT_RECORD& record) {
        if (record.EventType == KEY_EVENT) {
            const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
            if (const auto keystroke = pc_key_for_console_event(key_event_of(key))) {
                // A held key repeats in one event with a count.
                const size_t repeats = std::clamp<size_t>(key.wRepeatCount, 1, PC_KEYBOARD_CAPACITY);
                keys_.insert(keys_.end(), repeats, *keystroke);
            }
        } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            update_layout();
            dirty_ = has_frame_ && entered_;
            resized_ = true;
        }
    }

    // The console has gone: the program cannot go on without it.
    [[noreturn]] void hang_up() {
        finish(has_frame_ ? latest_ : Frame{});
        std::_Exit(129);
    }

    void update_layout() {
        int rows = FRAME_ROWS, columns = FRAME_COLUMNS;
        if (!tty_window_size(&rows, &columns)) rows = FRAME_ROWS, columns = FRAME_COLUMNS;
        window_ = console_place_frame(rows, columns, &settings_);
        repaint_ = true;
    }

    // A console write blocks until it is shown, so a newer frame simply goes out whole.
    void flush_output() {
        if (!dirty_) return;
        dirty_ = false;
        render();
        if (!out_.empty() && tty_write_some(out_.data(), out_.size()).gone) hang_up();
        out_.clear();
    }

    void render() {
        if (!entered_) {
            entered_ = true;
            tty_set_mode_sequences(leave_sequence(false, false), enter_sequence(false));
            out_.append(enter_sequence(false));
            repaint_ = true;
        }
        console_render(window_, repaint_, latest_, settings_, shown_, out_);
        repaint_ = false;
    }

    ConsoleWait clock_;
    HANDLE input_;
    ColourMode mode_;
    WriterSettings settings_;
    std::deque<PcKeystroke> keys_;
    TerminalPicture shown_;
    Frame latest_;
    bool has_frame_ = false, dirty_ = false, repaint_ = true, entered_ = false, finished_ = false;
    bool resized_ = false;
    ConsoleWindow window_;
    std::string out_;
};

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::open(std::string* error) {
    if (!tty_open(error)) return nullptr;
    return std::make_unique<WindowsConsole>(console_colour_mode());
}
