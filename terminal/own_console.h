// A console window that the program was started in on its own, as a double-click in Explorer
// starts a console program: the window closes as the program ends, and with it whatever the
// program said last. A terminal, or a console a shell runs in, stays.
#pragma once

// Whether this process has a console window of its own: on Windows, when it is the console's
// only process (no shell or other program started it there) and the console is not the Unix
// terminal Wine runs in (whose shell is no Windows process). Never on POSIX.
bool console_is_own_window();

// Pre: console_is_own_window(). Says that a key closes the window, and waits for one typed
// after that (a modifier alone is none), so that what the window shows can be read first.
void console_wait_before_closing();
