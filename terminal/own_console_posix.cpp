// A terminal outlives the programs run in it: nothing to wait for.
#include "terminal/own_console.h"

bool console_is_own_window() { return false; }

void console_wait_before_closing() {}
