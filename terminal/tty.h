// The terminal a console shows the PC on and reads its keys from: taken over, read and written
// without waiting, and given back exactly as it was found at every way out (the normal end,
// exit(), abort(), a fatal signal or a crash; on Windows also Ctrl-Break, and the window closing,
// logging off or shutting down). One contract, two implementations: tty_posix.cpp, the
// controlling terminal in raw mode with its signals, and tty_windows.cpp, the Windows console
// with its control handler. Where a concept exists on one side only, its comment says so, and
// the other side's call does nothing (or finds nothing).
//
// One terminal per process, as there is one set of signal dispositions and one console control
// handler: this is global state. What a way out that does not pass through the program's flow
// needs (a fatal signal on POSIX, a control event on its own thread on Windows) is prepared
// ahead by the console: the sequence that leaves its screen modes, the last frame shown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pc/console.h"
#include "terminal/colour_match.h"

#ifdef _WIN32
#include <windows.h>

// What a console waits on.
struct TtyHandles {
    HANDLE input = INVALID_HANDLE_VALUE;  // signalled while input records wait
};
// What the terminal sends: console input records, each a whole key event, or a change of the
// window's size among others.
using TtyInput = INPUT_RECORD;
#else
// What a console waits on.
struct TtyHandles {
    int input = -1;   // readable when the terminal has sent something (or has gone)
    int output = -1;  // writable when the terminal takes more
    int wakeup = -1;  // readable when a signal has come for the console (tty_take_events)
};
// What the terminal sends: bytes, keys as sequences of them.
using TtyInput = char;
#endif

// What a read or a write that does not wait has done.
struct TtyTransfer {
    size_t count = 0;   // the input units read, or the bytes written
    bool gone = false;  // the terminal has gone (hung up, closed, an error): nothing more comes
};

// Takes the terminal over: on POSIX the terminal of standard output (see tty_find_descriptors),
// its modes saved and set raw (no echo, no line editing, no signals from keys, no output
// processing), the signal handlers installed; on Windows the console, with raw key-event input
// (Ctrl-C a key, no quick-edit selection that would stall the output), virtual terminal
// processing and the UTF-8 code page on the output, the mouse's events, the control handler
// installed. False, with
// a one-line reason in `error`, nothing written and nothing changed, when standard input or
// output is not a terminal or it cannot be taken over.
bool tty_open(std::string* error);
#ifdef _WIN32
// Pre: open. Whether the console's mouse events are read too (ENABLE_MOUSE_INPUT); not at
// first. Quick Edit is off either way while the console is ours. Windows only: a terminal's
// mouse reports are asked for by the screen modes' sequences.
void tty_read_mouse(bool mouse);
// The cell of the console's screen buffer at the window's top left: where the positions of its
// mouse events count from. False when the console does not say. Windows only.
bool tty_window_origin(int* row, int* column);
#endif
// True between tty_open() and the giving back.
bool tty_is_open();
// Pre: open. What to wait on for the terminal.
TtyHandles tty_handles();

// Whether the program can be suspended from its terminal (POSIX job control; a Windows console
// has none, and Ctrl-Z stays a key there).
bool tty_can_suspend();
// Suspends the program as a shell's job control does for Ctrl-Z: the terminal given back, the
// process stopped, and on continuing the terminal taken again. Returns after the continue (at
// once where nothing stops it: SIGTSTP ignored, an orphaned process group). A save in progress
// holds it back until the save is over. POSIX only: on Windows it does nothing.
void tty_suspend();

// Rows and columns of the terminal's window; false when it does not say.
bool tty_window_size(int* rows, int* columns);

enum TtyEvent : unsigned {
    TTY_RESIZED = 1,    // SIGWINCH
    TTY_CONTINUED = 2,  // SIGCONT: raw mode and the screen modes are back; everything needs redrawing
};
// The events since the last call; drains the wake-up pipe. POSIX only: they come as signals.
// On Windows none ever come: a change of the window's size is an input record, and a console
// is never suspended.
unsigned tty_take_events();

// Up to `count` units of what the terminal has sent, without waiting: none (and not gone) while
// nothing waits. An interrupted read is tried again.
TtyTransfer tty_read_some(TtyInput* buffer, size_t count);
// As much of `data` as the terminal takes without waiting: on POSIX none (and not gone) while it
// takes nothing, or when the write was interrupted, to be tried again once it has room. On
// Windows all of it: a console write blocks until it is shown.
TtyTransfer tty_write_some(const char* data, size_t size);
// Writes all of `data`, waiting for the terminal up to `timeout_ms` in all (POSIX: safe in a
// signal handler; Windows: a console write blocks until shown, no timeout applies). False when
// the terminal did not take it all.
bool tty_write_all(const char* data, size_t size, int timeout_ms);

// Whether the terminal may be inside an update that was only partly sent: noted before output
// goes and cleared once it has all gone, so that a way out in between ends the update. POSIX
// only: on Windows a write goes whole under the lock the control handler takes, so no way out
// comes in the middle of one.
void tty_note_update_cut(bool cut);

// What to send to leave the screen modes the console has set (kitty keyboard mode, colours,
// cursor, alternate screen) and to enter them again after a suspension (POSIX only: Windows
// keeps no `enter`). Empty while the console has changed nothing.
void tty_set_mode_sequences(std::string_view leave, std::string_view enter);
// The frame the terminal shows now, kept for a way out that leaves it on the normal screen.
void tty_note_frame(const Frame& frame, ColourMode mode);

// The normal way out: restores the modes as found, sends the leave sequence, prints `last`'s rows
// down to its last non-blank one, uninstalls the handlers and closes the terminal. Once only;
// later calls (and the signal or control handler after it) do nothing.
void tty_give_back(const Frame& last, ColourMode mode);
