// The keys a console has read and the PC has not taken yet: what is kept of them, and how they
// go into the PC's keyboard FIFO. Shared by the POSIX terminal console and the Windows console.
#pragma once

#include <deque>

#include "pc/console.h"
#include "terminal/console_screen.h"

// Pre: the keys of `pending` from `arrived` on have just been added. Those that came while the
// window is too small for the screen are dropped, not kept: carried out once the window grows
// they would act unseen (Esc and Y would save without the question showing). The keys kept
// before stay, whatever the window has done since: they were typed while it fitted. Beyond
// PC_KEYBOARD_CAPACITY the newest are dropped, as the BIOS does when its buffer is full.
void console_settle_keys(std::deque<PcKeystroke>& pending, size_t arrived, const ConsoleWindow& window);

// Moves as many pending keys into the PC's keyboard FIFO as it has room for.
void console_deliver_keys(std::deque<PcKeystroke>& pending, std::deque<PcKeystroke>& fifo);
// The same into the PC's input, under the same capacity.
void console_deliver_keys(std::deque<PcKeystroke>& pending, std::deque<PcInput>& input);
// Moves as much of the pending input into the PC's input as it has room for.
void console_deliver_input(std::deque<PcInput>& pending, std::deque<PcInput>& input);
