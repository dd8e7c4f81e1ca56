/*
 * Turns the latest frame into terminal output and keeps that output until it is sent. Placing a
 * window sets the frame's offsets and asks for a whole repaint, while taking a frame just stores
 * it and marks it due. Rendering then picks the notice, the whole frame or the changed cells, and
 * clears both marks. The picture of what is shown carries over between renders, so a later one can
 * send the difference alone.
 */
#include "terminal/console_screen.h"

#include "terminal/size_notice.h"
#include "terminal/terminal_modes.h"

ConsoleWindow console_place_frame(int rows, int columns, WriterSettings* settings) {
    ConsoleWindow window{rows, columns, rows >= FRAME_ROWS && columns >= FRAME_COLUMNS};
    // 31x100 gives top (31 - 25) / 2 = 3 and left (100 - 80) / 2 = 10. An odd spare row or column
    // goes below or to the right.
    window.top = settings->top = window.fits ? (rows - FRAME_ROWS) / 2 : 0;
    window.left = settings->left = window.fits ? (columns - FRAME_COLUMNS) / 2 : 0;
    settings->right_edge = settings->left + FRAME_COLUMNS == columns;
    settings->whole_screen = rows == FRAME_ROWS && columns == FRAME_COLUMNS;
    return window;
}

void console_render(const ConsoleWindow& window, bool repaint, const Frame& frame, const WriterSettings& settings,
                    TerminalPicture& shown, std::string& out) {
    if (!window.fits) {
        if (repaint) out.append(size_notice(window.rows, window.columns, window.hint));
        shown.forget();
    } else if (repaint) {
        ansi_repaint(shown, frame, settings, out);
    } else {
        ansi_update(shown, frame, settings, out);
    }
}

ConsoleScreen::ConsoleScreen(ColourMode mode, bool linux_console) {
    settings_.mode = mode;
    settings_.linux_console = linux_console;
}

void ConsoleScreen::place(int rows, int columns) {
    const NoticeHint hint = window_.hint;  // the program's word, not the window's
    window_ = console_place_frame(rows, columns, &settings_);
    window_.hint = hint;
    repaint_ = true;
}

void ConsoleScreen::set_notice_hint(NoticeHint hint) {
    if (window_.hint == hint) return;
    window_.hint = hint;
    // With the frame on view the hint is only stored, for a notice that may come later.
    if (window_.fits) return;
    repaint_ = true;
    due_ = entered_;
}

void ConsoleScreen::window_changed(int rows, int columns) {
    place(rows, columns);
    // Entered means rendered, which means a frame was taken.
    due_ = entered_;
}

void ConsoleScreen::take(const Frame& frame) {
    latest_ = frame;
    due_ = true;
}

std::string ConsoleScreen::enter_sequence() const { return ::enter_sequence(kitty_); }

std::string ConsoleScreen::leave_sequence() const { return ::leave_sequence(kitty_, settings_.linux_console); }

void ConsoleScreen::render() {
    if (!entered_) {
        entered_ = true;
        out_.append(enter_sequence());
        repaint_ = true;
    }
    console_render(window_, repaint_, latest_, settings_, shown_, out_);
    repaint_ = false;
    due_ = false;
}

void ConsoleScreen::drop_output() {
    // Both go together: a sent_ beyond the end of out_ would make substr in unsent() throw.
    out_.clear();
    sent_ = 0;
}
