// What the POSIX terminal console and the Windows console do alike: place the 80x25 frame in
// the window, turn a frame (or the too-small notice) into output, and keep the keys read until
// the PC takes them.
#pragma once

#include <deque>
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

// Pre: keys have just been added to `pending`. Keys typed while the notice shows are dropped,
// not kept: carried out once the window grows they would act unseen (Esc and Y would save
// without the question showing). Beyond PC_KEYBOARD_CAPACITY the newest are dropped, as the
// BIOS does when its buffer is full.
void console_settle_keys(std::deque<PcKeystroke>& pending, const ConsoleWindow& window);

// Moves as many pending keys into the PC's keyboard FIFO as it has room for.
void console_deliver_keys(std::deque<PcKeystroke>& pending, std::deque<PcKeystroke>& fifo);
