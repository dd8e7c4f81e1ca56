// The Windows console, taken over and given back: the Windows sibling of tty.h.
//
// Standard input and output must be the console. Taking it over sets raw key-event input (no
// line editing, no echo, Ctrl-C as a key, no mouse or quick-edit selection that would stall the
// output), virtual terminal processing and the UTF-8 code page on the output. Giving it back
// restores all of that, the cursor, and the normal screen (leaving the alternate one), then
// prints the last frame's rows, as the terminal console does; it happens at every way out: the
// normal end, exit(), abort(), a crash, Ctrl-Break, Ctrl-C sent as a signal, and the window
// closing, logging off or shutting down.
//
// The console control handler runs on a thread of its own, so everything here is guarded by
// one lock, held across each write as well: the handler never gives the console back in the
// middle of a frame.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "pc/console.h"
#include "terminal/colour_match.h"

// Takes the console over. False, with a one-line reason in `error` and nothing changed, when
// standard input or output is not a console or the console cannot process virtual terminal
// sequences.
bool tty_open(std::string* error);

// The console's input handle (signalled while input events wait), and its window size.
HANDLE tty_input();
bool tty_window_size(int* rows, int* columns);

// What leaves the screen modes the console has set; empty while it has set none.
void tty_set_leave_sequence(std::string_view leave);
// The frame the console shows now, for the give-back from the control handler.
void tty_note_frame(const Frame& frame, ColourMode mode);

// Writes all of `data`. False when the console did not take it (it has gone).
bool tty_write_all(const char* data, size_t size);

// The normal way out; once only, later calls and the handlers do nothing.
void tty_give_back(const Frame& last, ColourMode mode);
