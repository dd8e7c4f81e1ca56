// The terminal's window: its size in cells (from the program's pty), resizing it as a person
// drags it, and pictures of it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/e2e/real_terminal.h"
#include "tests/e2e/real_terminal_detail.h"

using namespace real_terminal_detail;

// Finds the program by scanning /proc for a process whose working directory is exactly directory_
// and whose name is not one of the four ruled out below. The first match in directory order wins.
// The result is -1 when nothing matches, as once the program has ended and the wrapper has become
// cat.
pid_t RealTerminal::program_pid() const {
    // The wrapper shell runs in the directory; the program is its child there.
    DIR* proc = opendir("/proc");
    if (!proc) return -1;
    pid_t found = -1;
    while (dirent* e = readdir(proc)) {
        // Entries that are not processes, such as "self", give 0 here and are passed over.
        const pid_t pid = std::atoi(e->d_name);
        if (pid <= 0) continue;
        char cwd[4096];
        const std::string link = "/proc/" + std::to_string(pid) + "/cwd";
        // readlink adds no terminating null, so the path is compared by the returned length.
        const ssize_t n = readlink(link.c_str(), cwd, sizeof cwd - 1);
        if (n <= 0 || std::string_view(cwd, static_cast<size_t>(n)) != directory_) continue;
        const std::string stat = read_whole("/proc/" + std::to_string(pid) + "/stat");
        // Searched from the end because a process name may itself hold a ')': in "12 (a) b) S 1"
        // the last one closes the name.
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

// Asks the kernel, through the first process in the directory whose standard input is a /dev/pts
// device, for the size the terminal has set on its pty. Nothing is returned when no such process
// can be opened or the size is still zero columns wide.
std::optional<WindowCells> RealTerminal::cells() const {
    // The terminal's pty as the wrapper shell holds it on its standard input.
    DIR* proc = opendir("/proc");
    if (!proc) return std::nullopt;
    std::optional<WindowCells> size;
    while (dirent* e = readdir(proc)) {
        const pid_t pid = std::atoi(e->d_name);
        // Once a size is found the remaining entries are only read past, so the loop still ends at
        // closedir.
        if (pid <= 0 || size) continue;
        char cwd[4096];
        const std::string base = "/proc/" + std::to_string(pid);
        const ssize_t n = readlink((base + "/cwd").c_str(), cwd, sizeof cwd - 1);
        if (n <= 0 || std::string_view(cwd, static_cast<size_t>(n)) != directory_) continue;
        char tty[256];
        const ssize_t m = readlink((base + "/fd/0").c_str(), tty, sizeof tty - 1);
        if (m <= 0 || std::string_view(tty, static_cast<size_t>(m)).substr(0, 9) != "/dev/pts/") continue;
        // O_NOCTTY keeps this process from taking the pty as its own controlling terminal.
        const int fd = open((base + "/fd/0").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        winsize ws{};
        // A width of zero means no size has been set yet; callers divide by the column count.
        if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
            size = WindowCells{ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
        close(fd);
    }
    closedir(proc);
    return size;
}

// Turns the wanted cells into window pixels. With 80 columns over 480 pixels in a window 484 wide,
// a cell is 6 and the border 4, so 100 columns ask for 604.
WaitResult RealTerminal::resize(int columns, int rows) {
    const std::optional<WindowCells> now = cells();
    const CommandResult info = run_command({"xwininfo", "-id", window_}, env_, TOOL_TIMEOUT_MS);
    const int width = xwininfo_field(info.out, "Width"), height = xwininfo_field(info.out, "Height");
    if (!now || now->pixel_width <= 0 || width <= 0 || height <= 0)
        return {false, "cannot tell the window's cell size: " + info.err};
    const int cell_w = now->pixel_width / now->columns, cell_h = now->pixel_height / now->rows;
    // Whatever the whole cells do not cover counts as border and is kept at the new size.
    const int border_w = width - now->columns * cell_w, border_h = height - now->rows * cell_h;
    if (kind_ == TerminalKind::xterm) {
        screen();  // what came before the resize is read at the old size
        // Noted before the window changes, so that the clear the program sends in answer lies past
        // this offset in the log. xterm_screen() switches its replay to the new size there;
        // kitty's screen is built from cells() and needs no such note.
        pending_resize_ = PendingResize{log_.size(), rows, columns};
    }
    const CommandResult r = run_command({"xdotool", "windowsize", window_, std::to_string(border_w + columns * cell_w),
                                         std::to_string(border_h + rows * cell_h)},
                                        env_, TOOL_TIMEOUT_MS);
    if (!r.finished || r.status != 0) return {false, "xdotool windowsize failed: " + r.err};
    const auto deadline = Clock::now() + std::chrono::milliseconds(REAL_WAIT_MS);
    for (;;) {
        // xdotool only asks for the new size here, so the pty is polled until the terminal has
        // followed. For xterm the replayed screen may still have the old size on return, until the
        // program's clear is read.
        const std::optional<WindowCells> got = cells();
        if (got && got->columns == columns && got->rows == rows) return {};
        if (ms_left(deadline) == 0) {
            return {false,
                    "the terminal did not become " + std::to_string(columns) + "x" + std::to_string(rows) +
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

// Each new picture is compared byte for byte with the one before it, not with the first, so a slow
// redraw can still settle.
bool RealTerminal::settled_screenshot(const std::string& png_path, std::string* error) {
    if (!screenshot(png_path, error)) return false;
    const std::string again = png_path + ".again.png";
    const auto deadline = Clock::now() + std::chrono::milliseconds(REAL_WAIT_MS);
    for (;;) {
        if (!screenshot(again, error)) return false;
        const bool same = read_whole(again) == read_whole(png_path);
        // The newer picture becomes the reference for the next round, and on success no second
        // file is left behind.
        std::rename(again.c_str(), png_path.c_str());
        if (same) return true;
        if (ms_left(deadline) == 0) {
            if (error) *error = "the picture did not settle";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
}

// Samples one pixel at the cell's middle. In a picture 484 wide with 80 columns of 6 pixels,
// column 10 gives x = 2 + 60 + 3 = 65.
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
    // ImageMagick's fx reads channels as 0 to 1; scaling by 255 and adding 0.5 before int() rounds
    // to the nearest byte, so 0.5 becomes 128.
    const std::string p = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
    const std::string format =
        "%[fx:int(255*" + p + ".r+0.5)] %[fx:int(255*" + p + ".g+0.5)] %[fx:int(255*" + p + ".b+0.5)]";
    const CommandResult r = run_command({"convert", png_path, "-format", format, "info:"}, env_, TOOL_TIMEOUT_MS);
    int red = 0, green = 0, blue = 0;
    if (!r.finished || std::sscanf(r.out.c_str(), "%d %d %d", &red, &green, &blue) != 3) return std::nullopt;
    return CellRgb{static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
}
