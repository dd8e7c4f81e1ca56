// A program in a real terminal emulator on a virtual X display: xterm as Debian ships it (its
// default resources, TERM=xterm, no COLORTERM) or kitty (software rendering, its remote control
// on a socket of the test's own). Keys are pressed as a keyboard presses them, through XTEST, so
// the terminal itself encodes them; the window is resized as a person drags it.
//
// The screen is read from the terminal where it can tell it: kitty's remote control returns the
// text it shows. xterm cannot, so what the program sent it (xterm's own log of its input) is run
// through libvterm; that serves to wait for the program, while what xterm makes of it is judged
// by the saved file and, where nothing else serves, by the window's pixels.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "testing/vterm_screen.h"
#include "testing/vterm_session.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/real_screen_text.h"
#include "tests/e2e/x_display.h"

enum class TerminalKind { xterm, kitty };
const char* terminal_name(TerminalKind kind);
inline void PrintTo(TerminalKind kind, std::ostream* os) { *os << terminal_name(kind); }

// Generous bounds for waits that only a failing run reaches: a sanitizer build in a software-
// rendered terminal on a loaded two-core machine is slow.
inline constexpr int REAL_START_MS = 90'000;
inline constexpr int REAL_WAIT_MS = 45'000;

struct WindowCells {
    int columns = 0, rows = 0;
    int pixel_width = 0, pixel_height = 0;  // of the text area, as the terminal reports it
};

struct CellPixel {
    int x = 0, y = 0;  // from the window's top left corner
};

class RealTerminal {
public:
    // Starts the terminal at 80x25 on `display` in `directory`, running `command` there. The
    // command's exit status is kept in that directory. Null, with the reason, when the terminal
    // or a tool is not installed or the terminal does not come up.
    static std::unique_ptr<RealTerminal> start(TerminalKind kind, const XDisplay& display, const std::string& directory,
                                               const std::vector<std::string>& command, std::string* why_not);
    ~RealTerminal();
    RealTerminal(const RealTerminal&) = delete;
    RealTerminal& operator=(const RealTerminal&) = delete;

    TerminalKind kind() const { return kind_; }

    // Presses the keys (X keysym names, "ctrl+Left", "alt+1", "eacute") one after the other,
    // `delay_ms` apart. False, with xdotool's complaint in `error`, when they could not be sent.
    bool press(const std::vector<std::string>& keys, std::string* error = nullptr, int delay_ms = 30);

    // Moves the mouse to the middle of the cell (0-based terminal row and column) and clicks
    // `button` there (1 the left button, 4 and 5 the wheel up and down), the keys `held`
    // ("shift") held down meanwhile. False, with xdotool's complaint in `error`, when it could not.
    bool click(int row, int column, int button, const std::vector<std::string>& held = {},
               std::string* error = nullptr);
    // The middle of the cell in the window, from the window's size and the terminal's cells.
    std::optional<CellPixel> cell_pixel(int row, int column) const;

    // The screen now; empty when it cannot be read.
    ScreenText screen();
    // Waits until the screen satisfies `done`; gives up at once when the program has ended.
    WaitResult wait_for_screen(const std::function<bool(const ScreenText&)>& done, std::string_view what,
                               int timeout_ms = REAL_WAIT_MS);

    // Waits for anything else (a file, what the terminal sent afterwards).
    WaitResult wait_for(const std::function<bool()>& done, std::string_view what, int timeout_ms = REAL_WAIT_MS);

    // The program's terminal size as the kernel has it (from its pty); nothing when unknown.
    std::optional<WindowCells> cells() const;
    // Resizes the window to hold `columns` x `rows` cells and waits until the program's terminal
    // has that size.
    WaitResult resize(int columns, int rows);

    // The window as the X server shows it, as a PNG.
    bool screenshot(const std::string& png_path, std::string* error = nullptr);
    // A picture the terminal has finished drawing: taken again until two in a row agree (a
    // blinking cursor may make that take a blink or two).
    bool settled_screenshot(const std::string& png_path, std::string* error = nullptr);
    // The colour in the middle of a cell (0-based terminal row and column) of such a picture,
    // taken at the size the terminal has now.
    std::optional<CellRgb> cell_colour(const std::string& png_path, int row, int column) const;

    // Waits until the command has ended; its exit status.
    WaitResult wait_exit(int* status, int timeout_ms = REAL_WAIT_MS);

    // What the terminal sent once the command had ended (typed at `cat`, in the modes the
    // command gave back): what the terminal's keys are after the program.
    std::string typed_after() const;

    // What the terminal itself printed (its complaints about what it was sent, for one).
    std::string own_log() const;

    // The program running in the terminal (the wrapper shell's child), or -1.
    pid_t program_pid() const;

private:
    RealTerminal(TerminalKind kind, const XDisplay& display, std::string directory);
    bool launch(const std::vector<std::string>& command, std::string* why_not);
    bool find_windows(std::string* why_not);
    std::string file(std::string_view name) const { return directory_ + "/" + std::string(name); }
    ScreenText kitty_screen();
    ScreenText xterm_screen();

    TerminalKind kind_;
    Environment env_;
    std::string directory_;
    pid_t pid_ = -1;
    std::string window_;  // the top-level window (WINDOWID): focused, resized, photographed
    // xterm: its log, how much of it libvterm has been fed, and a resize still to take effect.
    struct PendingResize {
        size_t log_offset;
        int rows, columns;
    };
    std::string log_;
    size_t fed_ = 0;
    std::optional<PendingResize> pending_resize_;
    std::unique_ptr<VtermScreen> replay_;
};
