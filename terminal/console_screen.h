// What the POSIX terminal console and the Windows console keep of the screen between the PC's
// calls: the latest frame and whether it has still to go out, the window it is centred in, what
// the terminal is known to show, and the output rendered but not sent yet. Nothing in here
// touches the terminal: the consoles send the output and wait (console_core.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pc/console.h"
#include "terminal/ansi_writer.h"
#include "terminal/colour_match.h"
#include "terminal/size_notice.h"

// The window the frame is shown in.
struct ConsoleWindow {
    int rows = FRAME_ROWS, columns = FRAME_COLUMNS;
    bool fits = true;                     // at least 80x25; else the notice shows instead of the frame
    NoticeHint hint = NoticeHint::plain;  // what the notice says of leaving
    int top = 0, left = 0;                // where the frame's top left cell is, 0-based, when it fits
};

// The frame centred in a window of `rows` by `columns`; `settings` follow its place.
ConsoleWindow console_place_frame(int rows, int columns, WriterSettings* settings);

// Appends to `out` what brings the window from `shown` to `frame`: the notice (when
// `repaint`) in a window too small, else the whole frame when `repaint`, else the cells that
// changed.
void console_render(const ConsoleWindow& window, bool repaint, const Frame& frame, const WriterSettings& settings,
                    TerminalPicture& shown, std::string& out);

class ConsoleScreen {
public:
    ConsoleScreen(ColourMode mode, bool linux_console);

    // The window is `rows` by `columns` from now on; the next render draws it whole.
    void place(int rows, int columns);
    // As place(), once the window has changed or the terminal's screen was lost (a suspension):
    // the latest frame is due again, once a frame is on view at all.
    void window_changed(int rows, int columns);

    // `frame` is the latest: due until rendered.
    void take(const Frame& frame);
    // Whether the latest frame has been taken and not rendered since.
    bool due() const { return due_; }
    // The latest frame taken; blank (Frame{}) before the first.
    const Frame& latest() const { return latest_; }

    // Whether the kitty keyboard protocol's mode goes with the screen modes (the POSIX console
    // asks the terminal before the first render).
    void use_kitty_keyboard(bool kitty) { kitty_ = kitty; }
    // What enters the screen modes, and what leaves them, for this terminal.
    std::string enter_sequence() const;
    std::string leave_sequence() const;
    // Whether the screen modes have been entered: from the first render on.
    bool entered() const { return entered_; }

    // Appends to the output what brings the terminal to the latest frame: the first time the
    // enter sequence, then the whole frame; the whole frame after a place(); else the cells that
    // changed. In a window too small, the notice instead (only after a place()).
    void render();

    // The output rendered and not sent yet.
    std::string_view unsent() const { return std::string_view(out_).substr(sent_); }
    // Pre: count <= unsent().size(). That much of it has gone to the terminal.
    void sent(size_t count) { sent_ += count; }
    // Forgets the output, sent or not: all of it gone, or it was for a screen since left.
    void drop_output();

    // What the notice says of leaving from now on; a notice on view is drawn again.
    void set_notice_hint(NoticeHint hint);

    const ConsoleWindow& window() const { return window_; }
    ColourMode mode() const { return settings_.mode; }

private:
    WriterSettings settings_;
    ConsoleWindow window_;
    Frame latest_{};
    TerminalPicture shown_;
    bool due_ = false, repaint_ = true, entered_ = false, kitty_ = false;
    std::string out_;
    size_t sent_ = 0;
};
