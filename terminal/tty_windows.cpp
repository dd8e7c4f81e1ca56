// The contract of tty.h on the Windows console. Standard input and output must be the console.
// Giving it back restores its modes, code pages and cursor, and the normal screen (leaving the
// alternate one), then prints the last frame's rows, as on a terminal.
//
// The console control handler runs on a thread of its own, so everything here is guarded by
// one lock, held across each write as well: the handler never gives the console back in the
// middle of a frame.
#include "terminal/tty.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <mutex>

#include "terminal/ansi_last_screen.h"
#include "terminal/wine_terminal_windows.h"

namespace {

// The exit status of a program ended by Ctrl-C or Ctrl-Break.
constexpr UINT STATUS_CONTROL_C_EXIT_CODE = 0xC000013A;

struct ConsoleState {
    std::recursive_mutex lock;
    bool open = false;
    HANDLE in = INVALID_HANDLE_VALUE, out = INVALID_HANDLE_VALUE;
    HANDLE writes = INVALID_HANDLE_VALUE;  // where the bytes go: `out`, or Wine's Unix terminal
    DWORD saved_in_mode = 0, saved_out_mode = 0;
    UINT saved_input_cp = 0, saved_output_cp = 0;
    CONSOLE_CURSOR_INFO saved_cursor{};
    std::string leave;
    Frame last{};
    ColourMode last_mode = ColourMode::Ansi16;
    bool has_last = false;
    char rendered[LAST_SCREEN_MAX_BYTES];
};

ConsoleState& state() {
    static ConsoleState* s = new ConsoleState;  // never destroyed: the handlers may outlive main
    return *s;
}

bool write_all_to(HANDLE out, const char* data, size_t size) {
    while (size > 0) {
        const DWORD chunk = size > 0x10000 ? 0x10000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(out, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

// Pre: the lock is held. Modes, code pages and cursor as found; the screen modes left; the last
// frame's rows on the normal screen.
void give_back_locked(const Frame* last, ColourMode mode) {
    ConsoleState& s = state();
    if (!s.open) return;
    s.open = false;
    if (!s.leave.empty()) {
        // CAN first: a write cut short may have left a sequence half-sent.
        write_all_to(s.writes, "\x18", 1);
        write_all_to(s.writes, s.leave.data(), s.leave.size());
    }
    if (last) {
        const size_t n = render_last_screen(*last, mode, s.rendered, sizeof s.rendered);
        write_all_to(s.writes, s.rendered, n);
    }
    SetConsoleCursorInfo(s.out, &s.saved_cursor);
    SetConsoleMode(s.in, s.saved_in_mode);
    SetConsoleMode(s.out, s.saved_out_mode);
    SetConsoleCP(s.saved_input_cp);
    SetConsoleOutputCP(s.saved_output_cp);
}

void give_back_with_last_frame() {
    ConsoleState& s = state();
    std::lock_guard guard(s.lock);
    give_back_locked(s.has_last ? &s.last : nullptr, s.last_mode);
}

BOOL WINAPI on_control_event(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:  // only as a signal: a typed Ctrl-C is a key while the console is ours
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: give_back_with_last_frame(); ExitProcess(STATUS_CONTROL_C_EXIT_CODE);
    default: return FALSE;
    }
}

LONG WINAPI on_crash(EXCEPTION_POINTERS*) {
    give_back_with_last_frame();
    return EXCEPTION_CONTINUE_SEARCH;  // then what would have happened without us
}

void on_abort(int) {
    give_back_with_last_frame();
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

void install_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    SetConsoleCtrlHandler(on_control_event, TRUE);
    SetUnhandledExceptionFilter(on_crash);
    std::signal(SIGABRT, on_abort);
    std::atexit(give_back_with_last_frame);
}

// Writes all of `data` while the console is ours; false when it is not, or did not take it all.
bool write_while_open(const char* data, size_t size) {
    ConsoleState& s = state();
    std::lock_guard guard(s.lock);
    return s.open && write_all_to(s.writes, data, size);
}

bool enable_virtual_terminal(HANDLE out, DWORD saved) {
    const DWORD vt = saved | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    // Hosts from before DISABLE_NEWLINE_AUTO_RETURN refuse the pair; VT alone is enough.
    return SetConsoleMode(out, vt | DISABLE_NEWLINE_AUTO_RETURN) || SetConsoleMode(out, vt);
}

}  // namespace

bool tty_open(std::string* error) {
    auto fail = [error](const char* reason) {
        if (error) *error = reason;
        return false;
    };
    ConsoleState& s = state();
    std::lock_guard guard(s.lock);
    if (s.open) return fail("the console is already in use");
    s.in = GetStdHandle(STD_INPUT_HANDLE);
    s.out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!GetConsoleMode(s.in, &s.saved_in_mode)) return fail("standard input is not a console");
    if (!GetConsoleMode(s.out, &s.saved_out_mode)) return fail("standard output is not a console");
    if (!enable_virtual_terminal(s.out, s.saved_out_mode)) {
        SetConsoleMode(s.out, s.saved_out_mode);
        return fail(
            "this console cannot process virtual terminal sequences "
            "(Windows 10 or later is needed; Windows Terminal works too)");
    }
    s.saved_input_cp = GetConsoleCP();
    s.saved_output_cp = GetConsoleOutputCP();
    GetConsoleCursorInfo(s.out, &s.saved_cursor);
    // Extended flags without Quick Edit: a click selecting text would hold up every write, and
    // keep the click from the program. The saved mode, Quick Edit's bit with it, is given back.
    SetConsoleMode(s.in, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
    SetConsoleOutputCP(CP_UTF8);
    if (s.writes == INVALID_HANDLE_VALUE) {
        const HANDLE wine = wine_unix_terminal_output();
        s.writes = wine ? wine : s.out;
    }
    s.leave.clear();
    s.has_last = false;
    s.open = true;
    install_handlers();
    return true;
}

void tty_read_mouse(bool mouse) {
    ConsoleState& s = state();
    std::lock_guard guard(s.lock);
    if (s.open) SetConsoleMode(s.in, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS | (mouse ? ENABLE_MOUSE_INPUT : 0));
}

bool tty_is_open() {
    ConsoleState& s = state();
    std::lock_guard guard(s.lock);
    return s.open;
}

TtyHandles tty_handles() { return {state().in}; }

bool tty_window_size(int* rows, int* columns) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(state().out, &info)) return false;
    const int r = info.srWindow.Bottom - info.srWindow.Top + 1;
    const int c = info.srWindow.Right - info.srWindow.Left + 1;
    if (r <= 0 || c <= 0) return false;
    *rows = r;
    *columns = c;
    return true;
}

bool tty_window_origin(int* row, int* column) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(state().out, &info)) return false;
    *row = info.srWindow.Top;
    *column = info.srWindow.Left;
    return true;
}

// No signals come: the window's size changes among the input records.
unsigned tty_take_events() { return 0; }

TtyTransfer tty_read_some(TtyInput* buffer, size_t count) {
    const HANDLE in = state().in;
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(in, &waiting) || waiting == 0) return {};
    // Records wait, so the read does not block.
    DWORD got = 0;
    const DWORD room = static_cast<DWORD>(std::min<size_t>(count, MAXDWORD));
    if (!ReadConsoleInputW(in, buffer, room, &got)) return {0, true};
    return {got, false};
}

TtyTransfer tty_write_some(const char* data, size_t size) {
    if (!write_while_open(data, size)) return {0, true};
    return {size, false};
}

// A write goes whole under the lock: no update is ever cut short.
void tty_note_update_cut(bool) {}

// A console is never suspended: nothing enters the screen modes again.
void tty_set_mode_sequences(std::string_view leave, std::string_view) {
    ConsoleState& s = state();
    std::lock_guard guard(s.lock);
    s.leave.assign(leave);
}

void tty_note_frame(const Frame& frame, ColourMode mode) {
    ConsoleState& s = state();
    std::lock_guard guard(s.lock);
    s.last = frame;
    s.last_mode = mode;
    s.has_last = true;
}

// A console write blocks until it is shown: no timeout applies.
bool tty_write_all(const char* data, size_t size, int) { return write_while_open(data, size); }

void tty_give_back(const Frame& last, ColourMode mode) {
    ConsoleState& s = state();
    std::lock_guard guard(s.lock);
    give_back_locked(&last, mode);
}

bool tty_can_suspend() { return false; }  // no job control: Ctrl-Z stays a key
void tty_suspend() {}
