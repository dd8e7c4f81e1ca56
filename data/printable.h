// Outside text (a path from the command line) made safe to show on a terminal.
#pragma once

#include <string>
#include <string_view>

// The text with every byte outside printable ASCII (20h-7Eh) as '?'. Control bytes, DEL and
// every byte from 80h up are replaced: a C1 control (9Bh is CSI on an 8-bit terminal, and so
// is its UTF-8 form C2h 9Bh on many UTF-8 terminals) must never act, whatever the terminal's
// encoding, so letters outside ASCII show as '?' too.
std::string printable_ascii(std::string_view text);
