#include "terminal/console_screen.h"

#include "terminal/size_notice.h"

ConsoleWindow console_place_frame(int rows, int columns, WriterSettings* settings) {
    ConsoleWindow window{rows, columns, rows >= FRAME_ROWS && columns >= FRAME_COLUMNS};
    settings->top = window.fits ? (rows - FRAME_ROWS) / 2 : 0;
    settings->left = window.fits ? (columns - FRAME_COLUMNS) / 2 : 0;
    settings->right_edge = settings->left + FRAME_COLUMNS == columns;
    settings->whole_screen = rows == FRAME_ROWS && columns == FRAME_COLUMNS;
    return window;
}

void console_render(const ConsoleWindow& window, bool repaint, const Frame& frame,
                    const WriterSettings& settings, TerminalPicture& shown, std::string& out) {
    if (!window.fits) {
        if (repaint) out.append(size_notice(window.rows, window.columns));
        shown.forget();
    } else if (repaint) {
        ansi_repaint(shown, frame, settings, out);
    } else {
        ansi_update(shown, frame, settings, out);
    }
}
