#include "tests/e2e/real_terminal.h"

#include <signal.h>

#include <thread>

#include "tests/e2e/real_terminal_detail.h"

using namespace real_terminal_detail;

namespace {

// Run by the terminal: notes the window and the command's exit status (each file appears whole,
// by a rename), then records what the terminal sends once the command has given it back.
constexpr const char* WRAPPER =
    "printf %s \"$WINDOWID\" > window.tmp && mv window.tmp window\n"
    "\"$@\"\n"
    "echo $? > exit_status.tmp && mv exit_status.tmp exit_status\n"
    "exec cat > typed_after\n";

}  // namespace

const char* terminal_name(TerminalKind kind) { return kind == TerminalKind::xterm ? "xterm" : "kitty"; }

// ---- Starting ------------------------------------------------------------------------------------

RealTerminal::RealTerminal(TerminalKind kind, const XDisplay& display, std::string directory)
    : kind_(kind), directory_(std::move(directory)) {
    env_.set("DISPLAY", display.name());
    // What a person's session would have: a UTF-8 locale. Nothing of the test's own terminal.
    env_.set("LC_ALL", "C.UTF-8");
    for (const char* name : {"COLORTERM", "TERM", "WINDOWID", "KITTY_WINDOW_ID", "KITTY_PID", "KITTY_LISTEN_ON", "TMUX",
                             "STY", "VTE_VERSION", "TERM_PROGRAM"})
        env_.unset(name);
    if (kind == TerminalKind::kitty) {
        env_.set("LIBGL_ALWAYS_SOFTWARE", "1");  // no GPU: Mesa's software renderer
        // Its configuration and caches in the test's folder, none of the machine's.
        env_.set("XDG_CONFIG_HOME", directory_);
        env_.set("XDG_CACHE_HOME", directory_);
        env_.set("XDG_RUNTIME_DIR", directory_);
        env_.set("KITTY_CONFIG_DIRECTORY", directory_);
    }
}

std::unique_ptr<RealTerminal> RealTerminal::start(TerminalKind kind, const XDisplay& display,
                                                  const std::string& directory, const std::vector<std::string>& command,
                                                  std::string* why_not) {
    const char* debian_package = kind == TerminalKind::xterm ? "xterm" : "kitty";
    for (const std::string& tool :
         {std::string(terminal_name(kind)), std::string("xdotool"), std::string("xwininfo")}) {
        if (find_program(tool).empty()) {
            *why_not = tool + " is not installed (Debian package " +
                       (tool == "xdotool"    ? "xdotool"
                        : tool == "xwininfo" ? "x11-utils"
                                             : debian_package) +
                       ")";
            return nullptr;
        }
    }
    std::unique_ptr<RealTerminal> t(new RealTerminal(kind, display, directory));
    if (!t->launch(command, why_not) || !t->find_windows(why_not)) return nullptr;
    return t;
}

bool RealTerminal::launch(const std::vector<std::string>& command, std::string* why_not) {
    std::vector<std::string> argv;
    if (kind_ == TerminalKind::xterm) {
        // -l: xterm logs what the program sends it, the one way to follow its screen.
        argv = {"xterm", "-l", "-lf", file("xterm.log"), "-geometry", "80x25", "-e"};
        // The replay takes rows first and must start at the size given to -geometry, or lines
        // would wrap in other places than in xterm.
        replay_ = std::make_unique<VtermScreen>(25, 80, [](std::string_view) {});
        // clang-format off
    } else {
        argv = {"kitty", "--config", "NONE", "-o", "allow_remote_control=yes", "--listen-on",
                "unix:" + file("kitty.sock"), "-o", "initial_window_width=80c", "-o",
                "initial_window_height=25c", "-o", "remember_window_size=no"};
    }
    // clang-format on
    for (const std::string& a : {std::string("sh"), std::string("-c"), std::string(WRAPPER), std::string("run")})
        argv.push_back(a);
    argv.insert(argv.end(), command.begin(), command.end());
    Spawned s = spawn(argv, env_, directory_, file("terminal.log"));
    if (s.pid < 0) {
        *why_not = std::string("cannot start ") + terminal_name(kind_) + ": " + s.error;
        return false;
    }
    pid_ = s.pid;
    return true;
}

// The window id comes from the terminal itself (WINDOWID, noted by the wrapper); the window is
// then given the keyboard focus, which XTEST's key presses go to.
bool RealTerminal::find_windows(std::string* why_not) {
    // One deadline covers both loops: time spent waiting for the window id is no longer there for
    // the focus.
    const auto deadline = Clock::now() + std::chrono::milliseconds(REAL_START_MS);
    while (window_.empty() && ms_left(deadline) > 0) {
        // The wrapper renames the finished file into place, so a non-empty read is the whole id.
        window_ = read_whole(file("window"));
        if (window_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
    if (window_.empty()) {
        *why_not = std::string(terminal_name(kind_)) + " did not open a window: " + read_whole(file("terminal.log"));
        return false;
    }
    for (;;) {
        // A failed try is repeated until the deadline, as the window may exist before it can take
        // the focus.
        const CommandResult r = run_command({"xdotool", "windowfocus", "--sync", window_}, env_, TOOL_TIMEOUT_MS);
        if (r.finished && r.status == 0) return true;
        if (ms_left(deadline) == 0) {
            *why_not = "cannot focus the window: " + r.err;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
}

RealTerminal::~RealTerminal() {
    // Looked up before the terminal is killed, while the wrapper and its child are still there to
    // be found. The program gets its own signal because a terminal runs its child in a new
    // session, outside the terminal's process group.
    const pid_t program = program_pid();
    kill_group(pid_);
    // The check matters: program_pid() returns -1 when it finds nothing, and kill(-1) would signal
    // every process the user may signal.
    if (program > 0) kill(program, SIGKILL);
}

// ---- Keys ----------------------------------------------------------------------------------------

bool RealTerminal::press(const std::vector<std::string>& keys, std::string* error, int delay_ms) {
    // No --window: with one xdotool sends synthetic events (XSendEvent), which xterm ignores;
    // without, the keys go through XTEST to the focused window, as from a keyboard.
    std::vector<std::string> argv = {"xdotool", "key", "--delay", std::to_string(delay_ms)};
    argv.insert(argv.end(), keys.begin(), keys.end());
    const CommandResult r = run_command(argv, env_, TOOL_TIMEOUT_MS);
    if (r.finished && r.status == 0) return true;
    if (error) *error = "xdotool key failed: " + r.err;
    return false;
}

// ---- The screen ----------------------------------------------------------------------------------

ScreenText RealTerminal::screen() { return kind_ == TerminalKind::kitty ? kitty_screen() : xterm_screen(); }

ScreenText RealTerminal::kitty_screen() {
    const std::optional<WindowCells> size = cells();
    // A default ScreenText has no rows, which wait_for_screen takes as "not readable yet" and
    // tries again.
    if (!size) return {};
    const CommandResult r =
        run_command({"kitty", "@", "--to", "unix:" + file("kitty.sock"), "get-text"}, env_, TOOL_TIMEOUT_MS);
    if (!r.finished || r.status != 0) return {};
    ScreenText s(size->rows, size->columns);
    int row = 0;
    size_t from = 0;
    // With <= the text after the last newline counts as a row too, even an empty one. Rows beyond
    // the window's height are dropped, and rows kitty did not send stay blank.
    while (from <= r.out.size() && row < size->rows) {
        // Without another newline find gives npos, which min turns into the end of the text; from
        // then becomes size + 1 and ends the loop.
        const size_t to = std::min(r.out.find('\n', from), r.out.size());
        int column = 0;
        for (std::string& g : utf8_glyphs(std::string_view(r.out).substr(from, to - from))) s.set(row, column++, g);
        ++row;
        from = to + 1;
    }
    return s;
}

// Feeds xterm's log to libvterm, between synchronized updates only, so a half-sent frame is
// never looked at. A resize takes effect at the first full clear after it was asked for.
ScreenText RealTerminal::xterm_screen() {
    // The whole log is read again each time. It is kept in a member because resize() takes its
    // length as the point where the resize was asked for.
    log_ = read_whole(file("xterm.log"));
    static constexpr std::string_view BEGIN = "\x1b[?2026h", END = "\x1b[?2026l", CLEAR = "\x1b[2J";
    size_t safe = log_.size();
    const size_t begin = log_.rfind(BEGIN), end = log_.rfind(END);
    // An update that has begun but not ended is held back. With the last BEGIN at 500 and the last
    // END at 300, only the bytes before 500 are fed; with END at 700 the whole log is.
    if (begin != std::string::npos && (end == std::string::npos || end < begin)) safe = begin;
    if (safe > fed_) {
        std::string_view fresh = std::string_view(log_).substr(fed_, safe - fed_);
        if (pending_resize_) {
            // The offset counts from the start of the log, but fresh starts at fed_: offset 900
            // with 800 bytes fed means searching from 100. An offset already passed means
            // searching from 0.
            const size_t from = pending_resize_->log_offset > fed_ ? pending_resize_->log_offset - fed_ : 0;
            const size_t clear = from <= fresh.size() ? fresh.find(CLEAR, from) : std::string_view::npos;
            // Without a clear the resize stays pending, and the new bytes are still drawn at the
            // old size.
            if (clear != std::string_view::npos) {
                // What stands before the clear was drawn for the old size and is fed first. The
                // clear itself stays in fresh, so it is the first thing the resized screen gets.
                replay_->feed(fresh.substr(0, clear));
                replay_->resize(pending_resize_->rows, pending_resize_->columns);
                fresh.remove_prefix(clear);
                pending_resize_.reset();
            }
        }
        replay_->feed(fresh);
        fed_ = safe;
    }
    // The size is the replay's, not the window's: after a resize it stays the old one until the
    // program's full clear has been fed.
    ScreenText s(replay_->rows(), replay_->columns());
    for (int r = 0; r < replay_->rows(); ++r)
        for (int c = 0; c < replay_->columns(); ++c) s.set(r, c, replay_->cell(r, c).glyph);
    return s;
}

WaitResult RealTerminal::wait_for_screen(const std::function<bool(const ScreenText&)>& done, std::string_view what,
                                         int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    ScreenText last;
    std::string status;
    for (;;) {
        // Once the program has ended its screen changes no more: one last look, then it fails.
        status = read_whole(file("exit_status"));
        // Read after the status, so that when the status says the program has ended, this look was
        // taken after its end. The other order could miss its last drawing.
        last = screen();
        if (last.rows() > 0 && done(last)) return {};
        // Tested after the look, so even a timeout of 0 examines the screen once.
        if (ms_left(deadline) == 0 || !status.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
    return {false, std::string(status.empty() ? "timed out after " + std::to_string(timeout_ms) + " ms" : "gave up") +
                       " in " + terminal_name(kind_) + " waiting for: " + std::string(what) + "\nthe program: " +
                       (status.empty() ? "still running" : "ended with status " + status) + "\n" + last.dump()};
}

WaitResult RealTerminal::wait_for(const std::function<bool()>& done, std::string_view what, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0.
    while (!done()) {
        if (ms_left(deadline) == 0)
            return {false, "timed out after " + std::to_string(timeout_ms) + " ms waiting for: " + std::string(what)};
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
    return {};
}

WaitResult RealTerminal::wait_exit(int* status, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const std::string text = read_whole(file("exit_status"));
        // Any text means the command has ended: status 0 is written as "0" and a newline, so
        // success is not mistaken for a missing file.
        if (!text.empty()) {
            *status = std::atoi(text.c_str());
            return {};
        }
        if (ms_left(deadline) == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
    return {false, std::string("the program in ") + terminal_name(kind_) + " did not end within " +
                       std::to_string(timeout_ms) + " ms\n" + screen().dump()};
}

// Empty until the command has ended, since only then does the wrapper start cat. If the pty is in
// line mode, cat gets the typed keys only after Enter.
std::string RealTerminal::typed_after() const { return read_whole(file("typed_after")); }

std::string RealTerminal::own_log() const { return read_whole(file("terminal.log")); }
