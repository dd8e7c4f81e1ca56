// The controlling terminal: raw mode, the signals that concern it, and giving it back exactly
// as it was found at every way out, from a normal end as from a fatal signal.
//
// One terminal per process, as there is one set of signal dispositions: this is global state.
// Everything a signal handler touches is kept in static buffers, prepared ahead by the console
// (the sequence that leaves its screen modes, the last frame shown), so that the handler only
// does async-signal-safe work: tcsetattr, write, re-raise.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "pc/console.h"
#include "terminal/colour_match.h"
#include "terminal/tty_descriptors_posix.h"

// Takes the terminal of standard output (see tty_find_descriptors: a file description of its
// own where one can be had, else standard input and output as they are, their file status
// flags, which the shell shares, untouched), saves its modes, puts it in raw mode (no echo, no
// line editing, no signals from keys, no output processing) and installs the signal handlers.
// Returns the descriptors to poll, or input -1 with a one-line reason (nothing written then).
TtyDescriptors tty_open(std::string* error);

// What the terminal has sent, without waiting: the bytes read, 0 at its end, or -1 with errno
// (EAGAIN while there is nothing).
ssize_t tty_read_some(char* buffer, size_t size);
// As much of `data` as the terminal takes without waiting: the bytes written, or -1 with errno
// (EAGAIN while it takes nothing).
ssize_t tty_write_some(const char* data, size_t size);

// Whether the terminal may be inside an update that was only partly sent: noted before output
// goes and cleared once it has all gone, so that a way out in between ends the update.
void tty_note_update_cut(bool cut);

// The read end of the pipe the signal handlers write to, so a poll() wakes for them.
int tty_wakeup_fd();

enum TtyEvent : unsigned {
    TTY_RESIZED = 1,    // SIGWINCH
    TTY_CONTINUED = 2,  // SIGCONT: raw mode and the screen modes are back; everything needs redrawing
};
// The events since the last call; drains the wakeup pipe.
unsigned tty_take_events();

// Rows and columns of the terminal; false when it does not say.
bool tty_window_size(int* rows, int* columns);

// What to send to leave the screen modes the console has set (kitty keyboard mode, colours,
// cursor, alternate screen) and to enter them again after a suspension. Empty while the console
// has changed nothing.
void tty_set_mode_sequences(std::string_view leave, std::string_view enter);

// The frame the terminal shows now, kept for the signal path to leave on the normal screen.
void tty_note_frame(const Frame& frame, ColourMode mode);

// Writes all of `data`, waiting for the terminal up to `timeout_ms` in all. Safe in a signal
// handler. False when the terminal did not take it all.
bool tty_write_all(const char* data, size_t size, int timeout_ms);

// The normal way out: restores the modes as found, sends the leave sequence, prints `last`'s rows
// down to its last non-blank one, uninstalls the handlers and closes the terminal. Once only;
// later calls (and the signal path after it) do nothing.
void tty_give_back(const Frame& last, ColourMode mode);

// True between tty_open() and the giving back.
bool tty_is_open();
