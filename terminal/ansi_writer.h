// Turns a frame into terminal bytes: only the cells that differ from what the terminal already
// shows, with the fewest SGR changes and cursor moves, in one synchronized-output update.
//
// A pure function of (what the terminal shows, the new frame): the caller keeps the
// TerminalPicture between calls, and the picture is updated as if the bytes had arrived.
#pragma once

#include <array>
#include <string>

#include "pc/console.h"
#include "terminal/ansi_pen.h"

struct TerminalCell {
    uint8_t glyph = 0x20;  // the byte shown; blanks (00h, 20h, FFh) are kept as 20h
    Pen pen;               // unknown until the cell is drawn
};

// What the terminal shows in the 80x25 area, as far as the bytes sent so far tell.
struct TerminalPicture {
    std::array<TerminalCell, FRAME_COLUMNS * FRAME_ROWS> cells{};
    Pen pen;              // the SGR state
    int cursor_row = -1;  // area coordinates, -1 when not known
    int cursor_column = -1;
    int cursor_visible = -1;  // -1 not known, 0 hidden, 1 shown
    int cursor_style = -1;    // the DECSCUSR value in force, -1 not known

    // Everything unknown: the next update redraws every cell.
    void forget() { *this = TerminalPicture{}; }
};

// Where the area lies on the terminal and how colours are sent.
struct WriterSettings {
    ColourMode mode = ColourMode::TrueColour;
    int top = 0, left = 0;       // 0-based terminal row and column of the area's top left
    bool right_edge = true;      // the area's last column is the terminal's last column
    bool whole_screen = false;   // the area is the whole terminal, so ED can clear it at once
    bool linux_console = false;  // cursor shapes in the Linux console's CSI ? n c, not DECSCUSR
};

// Appends to `out` what turns `shown` into `frame` (nothing when they already agree) and updates
// `shown`. Non-empty output is wrapped in CSI ?2026h ... CSI ?2026l.
void ansi_update(TerminalPicture& shown, const Frame& frame, const WriterSettings& settings, std::string& out);

// Clears the whole terminal and draws `frame` from scratch (after a resize, or when the
// terminal's contents cannot be trusted).
void ansi_repaint(TerminalPicture& shown, const Frame& frame, const WriterSettings& settings, std::string& out);

// The DECSCUSR value the frame's cursor shape shows as: 1 blinking block, 3 blinking underline
// (the VGA's hardware cursor blinks); 0 when the cursor is hidden or off the screen.
int cursor_style_for(const Frame& frame);
