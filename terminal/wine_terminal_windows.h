// Under Wine in a Unix terminal, Wine's console host keeps a screen of its own and draws it on
// the terminal with sequences of its own, taking whatever is written to the console as
// characters: virtual terminal sequences are not interpreted (Wine 8). The console's output then
// goes to the Unix terminal itself, which interprets them as a Windows console would; input
// still comes as console key events, which Wine's host makes from the terminal's bytes.
#pragma once

#include <windows.h>

// A handle writing to Wine's Unix standard output, or null when not running under Wine (or Wine
// does not give one).
HANDLE wine_unix_terminal_output();

// Whether Wine's Unix standard output is a terminal: the console is then the one Wine made of
// the terminal it was started in, with a shell behind it. False when not running under Wine.
bool wine_in_unix_terminal();
