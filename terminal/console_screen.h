// What the POSIX terminal console and the Windows console do alike with the screen: place the
// 80x25 frame in the window, and turn a frame (or the too-small notice) into output.
#pragma once

#include <string>

#include "pc/console.h"
#include "terminal/ansi_writer.h"

// The window the frame is shown in.
struct ConsoleWindow {
    int rows = FRAME_ROWS, columns = FRAME_COLUMNS;
    bool fits = true;  // at least 80x25; else the notice shows instead of the frame
};

// The frame centred in a window of `rows` by `columns`; `settings` follow its place.
ConsoleWindow console_place_frame(int rows, int columns, WriterSettings* settings);

// Appends to `out` what brings the window from `shown` to `frame`: the notice (when
// `repaint`) in a window too small, else the whole frame when `repaint`, else the cells that
// changed.
void console_render(const ConsoleWindow& window, bool repaint, const Frame& frame,
                    const WriterSettings& settings, TerminalPicture& shown, std::string& out);
