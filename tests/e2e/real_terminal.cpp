#include "tests/e2e/real_terminal.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int POLL_MS = 50;
constexpr int TOOL_TIMEOUT_MS = 30'000;

// Run by the terminal: notes the window and the command's exit status (each file appears whole,
// by a rename), then records what the terminal sends once the command has given it back.
constexpr const char* WRAPPER =
    "printf %s \"$WINDOWID\" > window.tmp && mv window.tmp window\n"
    "\"$@\"\n"
    "echo $? > exit_status.tmp && mv exit_status.tmp exit_status\n"
    "exec cat > typed_after\n";

std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int ms_left(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Splits UTF-8 text into its characters, one per cell.
std::vector<std::string> glyphs(std::string_view line) {
    std::vector<std::string> out;
    for (size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.emplace_back(line.substr(i, n));
        i += n;
    }
    return out;
}

// The value after "Name: " in xwininfo's report, or -1.
int xwininfo_field(const std::string& report, std::string_view name) {
    const size_t at = report.find(std::string(name) + ": ");
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + name.size() + 2);
}

}  // namespace

const char* terminal_name(TerminalKind kind) { return kind == TerminalKind::xterm ? "xterm" : "kitty"; }

// ---- ScreenText ----------------------------------------------------------------------------------

ScreenText::ScreenText(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<size_t>(rows * columns), " ") {}

void ScreenText::set(int row, int column, std::string glyph) {
    if (row >= 0 && row < rows_ && column >= 0 && column < columns_)
        cells_[static_cast<size_t>(row * columns_ + column)] = std::move(glyph);
}

std::string ScreenText::text(int row, int column, int count) const {
    if (count < 0) count = columns_ - column;
    std::string s;
    for (int c = column; c < column + count; ++c) {
        const bool on = row >= 0 && row < rows_ && c >= 0 && c < columns_;
        s += on ? cells_[static_cast<size_t>(row * columns_ + c)] : " ";
    }
    return s;
}

std::string ScreenText::dump() const {
    std::string s = "screen " + std::to_string(columns_) + "x" + std::to_string(rows_) + ":\n";
    for (int r = 0; r < rows_; ++r) {
        std::string line = text(r);
        line.erase(line.find_last_not_of(' ') + 1);
        s += "|" + line + "\n";
    }
    return s;
}

int PcText::top() const { return std::max(0, (screen_.rows() - 25) / 2); }
int PcText::left() const { return std::max(0, (screen_.columns() - 80) / 2); }

std::string PcText::text(int row, int column, int count) const {
    return screen_.text(top() + row, left() + column, std::min(count, 80 - column));
}

std::string PcText::row_text(int row) const {
    std::string s = text(row);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// ---- Starting ------------------------------------------------------------------------------------

RealTerminal::RealTerminal(TerminalKind kind, const XDisplay& display, std::string directory)
    : kind_(kind), directory_(std::move(directory)) {
    env_.set("DISPLAY", display.name());
    // What a person's session would have: a UTF-8 locale. Nothing of the test's own terminal.
    env_.set("LC_ALL", "C.UTF-8");
    for (const char* name : {"COLORTERM", "TERM", "WINDOWID", "KITTY_WINDOW_ID", "KITTY_PID", "KITTY_LISTEN_ON",
                             "TMUX", "STY", "VTE_VERSION", "TERM_PROGRAM"})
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
                                                  const std::string& directory,
                                                  const std::vector<std::string>& command, std::string* why_not) {
    const char* debian_package = kind == TerminalKind::xterm ? "xterm" : "kitty";
    for (const std::string& tool : {std::string(terminal_name(kind)), std::string("xdotool"), std::string("xwininfo")}) {
        if (find_program(tool).empty()) {
            *why_not = tool + " is not installed (Debian package " +
                       (tool == "xdotool" ? "xdotool" : tool == "xwininfo" ? "x11-utils" : debian_package) + ")";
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
        replay_ = std::make_unique<VtermScreen>(25, 80, [](std::string_view) {});
    } else {
        argv = {"kitty", "--config", "NONE", "-o", "allow_remote_control=yes", "--listen-on",
                "unix:" + file("kitty.sock"), "-o", "initial_window_width=80c", "-o",
                "initial_window_height=25c", "-o", "remember_window_size=no"};
    }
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
    const auto deadline = Clock::now() + std::chrono::milliseconds(REAL_START_MS);
    while (window_.empty() && ms_left(deadline) > 0) {
        window_ = read_whole(file("window"));
        if (window_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
    if (window_.empty()) {
        *why_not = std::string(terminal_name(kind_)) + " did not open a window: " + read_whole(file("terminal.log"));
        return false;
    }
    for (;;) {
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
    const pid_t program = program_pid();
    kill_group(pid_);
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
    if (!size) return {};
    const CommandResult r =
        run_command({"kitty", "@", "--to", "unix:" + file("kitty.sock"), "get-text"}, env_, TOOL_TIMEOUT_MS);
    if (!r.finished || r.status != 0) return {};
    ScreenText s(size->rows, size->columns);
    int row = 0;
    size_t from = 0;
    while (from <= r.out.size() && row < size->rows) {
        const size_t to = std::min(r.out.find('\n', from), r.out.size());
        int column = 0;
        for (std::string& g : glyphs(std::string_view(r.out).substr(from, to - from))) s.set(row, column++, g);
        ++row;
        from = to + 1;
    }
    return s;
}

// Feeds xterm's log to libvterm, between synchronized updates only, so a half-sent frame is
// never looked at. A resize takes effect at the first full clear after it was asked for.
ScreenText RealTerminal::xterm_screen() {
    log_ = read_whole(file("xterm.log"));
    static constexpr std::string_view BEGIN = "\x1b[?2026h", END = "\x1b[?2026l", CLEAR = "\x1b[2J";
    size_t safe = log_.size();
    const size_t begin = log_.rfind(BEGIN), end = log_.rfind(END);
    if (begin != std::string::npos && (end == std::string::npos || end < begin)) safe = begin;
    if (safe > fed_) {
        std::string_view fresh = std::string_view(log_).substr(fed_, safe - fed_);
        if (pending_resize_) {
            const size_t from = pending_resize_->log_offset > fed_ ? pending_resize_->log_offset - fed_ : 0;
            const size_t clear = from <= fresh.size() ? fresh.find(CLEAR, from) : std::string_view::npos;
            if (clear != std::string_view::npos) {
                replay_->feed(fresh.substr(0, clear));
                replay_->resize(pending_resize_->rows, pending_resize_->columns);
                fresh.remove_prefix(clear);
                pending_resize_.reset();
            }
        }
        replay_->feed(fresh);
        fed_ = safe;
    }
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
        last = screen();
        if (last.rows() > 0 && done(last)) return {};
        if (ms_left(deadline) == 0 || !status.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
    return {false, std::string(status.empty() ? "timed out after " + std::to_string(timeout_ms) + " ms" : "gave up") +
                       " in " + terminal_name(kind_) + " waiting for: " + std::string(what) + "\nthe program: " +
                       (status.empty() ? "still running" : "ended with status " + status) + "\n" + last.dump()};
}

WaitResult RealTerminal::wait_for(const std::function<bool()>& done, std::string_view what, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (ms_left(deadline) == 0)
            return {false, "timed out after " + std::to_string(timeout_ms) + " ms waiting for: " + std::string(what)};
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
    return {};
}

// ---- Size, pixels, the end -----------------------------------------------------------------------

pid_t RealTerminal::program_pid() const {
    // The wrapper shell runs in the directory; the program is its child there.
    DIR* proc = opendir("/proc");
    if (!proc) return -1;
    pid_t found = -1;
    while (dirent* e = readdir(proc)) {
        const pid_t pid = std::atoi(e->d_name);
        if (pid <= 0) continue;
        char cwd[4096];
        const std::string link = "/proc/" + std::to_string(pid) + "/cwd";
        const ssize_t n = readlink(link.c_str(), cwd, sizeof cwd - 1);
        if (n <= 0 || std::string_view(cwd, static_cast<size_t>(n)) != directory_) continue;
        const std::string stat = read_whole("/proc/" + std::to_string(pid) + "/stat");
        const size_t close_paren = stat.rfind(')');
        if (close_paren == std::string::npos) continue;
        // "pid (comm) state ppid ...": the shell's child that is neither the terminal nor cat.
        const std::string comm = stat.substr(stat.find('(') + 1, close_paren - stat.find('(') - 1);
        if (comm == "sh" || comm == "cat" || comm == "xterm" || comm == "kitty") continue;
        found = pid;
        break;
    }
    closedir(proc);
    return found;
}

std::optional<WindowCells> RealTerminal::cells() const {
    // The terminal's pty as the wrapper shell holds it on its standard input.
    DIR* proc = opendir("/proc");
    if (!proc) return std::nullopt;
    std::optional<WindowCells> size;
    while (dirent* e = readdir(proc)) {
        const pid_t pid = std::atoi(e->d_name);
        if (pid <= 0 || size) continue;
        char cwd[4096];
        const std::string base = "/proc/" + std::to_string(pid);
        const ssize_t n = readlink((base + "/cwd").c_str(), cwd, sizeof cwd - 1);
        if (n <= 0 || std::string_view(cwd, static_cast<size_t>(n)) != directory_) continue;
        char tty[256];
        const ssize_t m = readlink((base + "/fd/0").c_str(), tty, sizeof tty - 1);
        if (m <= 0 || std::string_view(tty, static_cast<size_t>(m)).substr(0, 9) != "/dev/pts/") continue;
        const int fd = open((base + "/fd/0").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        winsize ws{};
        if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
            size = WindowCells{ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
        close(fd);
    }
    closedir(proc);
    return size;
}

WaitResult RealTerminal::resize(int columns, int rows) {
    const std::optional<WindowCells> now = cells();
    const CommandResult info = run_command({"xwininfo", "-id", window_}, env_, TOOL_TIMEOUT_MS);
    const int width = xwininfo_field(info.out, "Width"), height = xwininfo_field(info.out, "Height");
    if (!now || now->pixel_width <= 0 || width <= 0 || height <= 0)
        return {false, "cannot tell the window's cell size: " + info.err};
    const int cell_w = now->pixel_width / now->columns, cell_h = now->pixel_height / now->rows;
    const int border_w = width - now->columns * cell_w, border_h = height - now->rows * cell_h;
    if (kind_ == TerminalKind::xterm) {
        screen();  // what came before the resize is read at the old size
        pending_resize_ = PendingResize{log_.size(), rows, columns};
    }
    const CommandResult r = run_command({"xdotool", "windowsize", window_, std::to_string(border_w + columns * cell_w),
                                         std::to_string(border_h + rows * cell_h)},
                                        env_, TOOL_TIMEOUT_MS);
    if (!r.finished || r.status != 0) return {false, "xdotool windowsize failed: " + r.err};
    const auto deadline = Clock::now() + std::chrono::milliseconds(REAL_WAIT_MS);
    for (;;) {
        const std::optional<WindowCells> got = cells();
        if (got && got->columns == columns && got->rows == rows) return {};
        if (ms_left(deadline) == 0) {
            return {false, "the terminal did not become " + std::to_string(columns) + "x" + std::to_string(rows) +
                               (got ? ", it is " + std::to_string(got->columns) + "x" + std::to_string(got->rows) : "")};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
}

bool RealTerminal::screenshot(const std::string& png_path, std::string* error) {
    const CommandResult r = run_command({"import", "-window", window_, png_path}, env_, TOOL_TIMEOUT_MS);
    if (r.finished && r.status == 0) return true;
    if (error) *error = "import failed: " + r.err;
    return false;
}

bool RealTerminal::settled_screenshot(const std::string& png_path, std::string* error) {
    if (!screenshot(png_path, error)) return false;
    const std::string again = png_path + ".again.png";
    const auto deadline = Clock::now() + std::chrono::milliseconds(REAL_WAIT_MS);
    for (;;) {
        if (!screenshot(again, error)) return false;
        const bool same = read_whole(again) == read_whole(png_path);
        std::rename(again.c_str(), png_path.c_str());
        if (same) return true;
        if (ms_left(deadline) == 0) {
            if (error) *error = "the picture did not settle";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
}

std::optional<CellRgb> RealTerminal::cell_colour(const std::string& png_path, int row, int column) const {
    const std::optional<WindowCells> size = cells();
    const CommandResult info = run_command({"identify", "-format", "%w %h", png_path}, env_, TOOL_TIMEOUT_MS);
    int width = 0, height = 0;
    if (!size || size->pixel_width <= 0 || std::sscanf(info.out.c_str(), "%d %d", &width, &height) != 2)
        return std::nullopt;
    const int cell_w = size->pixel_width / size->columns, cell_h = size->pixel_height / size->rows;
    // The text area lies in the middle of the window, inside the terminal's border.
    const int x = (width - size->columns * cell_w) / 2 + column * cell_w + cell_w / 2;
    const int y = (height - size->rows * cell_h) / 2 + row * cell_h + cell_h / 2;
    const std::string p = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
    const std::string format = "%[fx:int(255*" + p + ".r+0.5)] %[fx:int(255*" + p + ".g+0.5)] %[fx:int(255*" + p + ".b+0.5)]";
    const CommandResult r = run_command({"convert", png_path, "-format", format, "info:"}, env_, TOOL_TIMEOUT_MS);
    int red = 0, green = 0, blue = 0;
    if (!r.finished || std::sscanf(r.out.c_str(), "%d %d %d", &red, &green, &blue) != 3) return std::nullopt;
    return CellRgb{static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
}

WaitResult RealTerminal::wait_exit(int* status, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const std::string text = read_whole(file("exit_status"));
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

std::string RealTerminal::typed_after() const { return read_whole(file("typed_after")); }

std::string RealTerminal::own_log() const { return read_whole(file("terminal.log")); }
