// The terminal console on Windows: the console window shown through the same ANSI writer as a
// terminal (virtual terminal processing), typed at through console key events (tty.h), and the
// wait a sleep on the input handle and a timer (console_wait_windows.h). What it shares with the
// POSIX console is in console_core.h.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "keys/console_key_events.h"
#include "keys/console_mouse_events.h"
#include "terminal/console_core.h"
#include "terminal/console_wait_windows.h"
#include "terminal/tty.h"

namespace {

constexpr size_t EVENTS_PER_READ = 64;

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

ConsoleMouseEvent mouse_event_of(const MOUSE_EVENT_RECORD& record) {
    return {record.dwMousePosition.X, record.dwMousePosition.Y, record.dwButtonState, record.dwControlKeyState,
            record.dwEventFlags};
}

class WindowsConsole final : public ConsoleCore {
public:
    explicit WindowsConsole(ColourMode mode) : ConsoleCore(mode, false), input_(tty_handles().input) {}

    int64_t now_ns() override { return clock_.now_ns(); }
    int64_t midnight_offset_ns() override { return clock_.midnight_offset_ns(); }
    // The console's mouse events are read only when the pointer is asked for, as the
    // terminal's reports are.
    void use_mouse(bool mouse) override {
        ConsoleCore::use_mouse(mouse);
        tty_read_mouse(mouse);
    }

private:
    // Waits for input, and serves what came; a resize among it is drawn once all is read.
    void wait_once(int64_t deadline_ns) override {
        if (!clock_.wait(input_, deadline_ns)) return;
        read_input();
        if (resized_) {
            resized_ = false;
            send_output();
        }
    }

    // Pre: input records wait. Reads them all without blocking.
    void read_input() {
        INPUT_RECORD records[EVENTS_PER_READ];
        for (;;) {
            const TtyTransfer got = tty_read_some(records, EVENTS_PER_READ);
            if (got.gone) hang_up();
            if (got.count == 0) return;
            for (size_t i = 0; i < got.count; ++i) take_event(records[i]);
            settle_keys();
        }
    }

    void take_event(const INPUT_RECORD& record) {
        if (record.EventType == KEY_EVENT) {
            const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
            if (const auto keystroke = pc_key_for_console_event(key_event_of(key))) {
                // A held key repeats in one event with a count.
                const size_t repeats = std::clamp<size_t>(key.wRepeatCount, 1, PC_KEYBOARD_CAPACITY);
                keys().insert(keys().end(), repeats, *keystroke);
            }
        } else if (record.EventType == MOUSE_EVENT) {
            take_mouse_event(record.Event.MouseEvent);
        } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            settle_keys();  // the keys before it were typed in the window as it was
            window_changed();
            resized_ = true;
        }
    }

    // A mouse event's position is a cell of the screen buffer, which the window shows a part of
    // (the alternate screen is the window's size, the normal one may scroll far down a long
    // buffer); the frame is centred in the window.
    void take_mouse_event(const MOUSE_EVENT_RECORD& record) {
        int window_row = 0, window_column = 0;
        if (!tty_window_origin(&window_row, &window_column)) return;
        const ConsoleFrameOrigin origin{window_column + screen().frame_left(), window_row + screen().frame_top()};
        const auto report = pc_pointer_for_console_event(mouse_event_of(record), origin, mouse_);
        // Only what was done to the frame on view: none while the notice stands in its place.
        if (report && screen().window().fits) keys().emplace_back(*report);
    }

    // The console has gone: the program cannot go on without it.
    [[noreturn]] void hang_up() {
        finish(screen().latest());
        std::_Exit(129);
    }

    // A console write blocks until it is shown, so a newer frame simply goes out whole.
    void send_output() override {
        if (!render_latest()) return;
        const std::string_view out = screen().unsent();
        const TtyTransfer sent = tty_write_some(out.data(), out.size());
        if (sent.gone) hang_up();
        screen().sent(sent.count);
    }

    ConsoleWait clock_;
    HANDLE input_;
    bool resized_ = false;
    ConsoleMouseState mouse_;
};

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::open(std::string* error) {
    if (!tty_open(error)) return nullptr;
    return std::make_unique<WindowsConsole>(console_colour_mode());
}
