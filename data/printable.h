// Outside text (a path from the command line or the file system) made safe to show: no byte of it
// may reach a terminal as a control sequence.
#pragma once

#include <string>
#include <string_view>

// The text with every byte outside printable ASCII (20h-7Eh) as '?': for the emulated PC's
// screen, which shows code page 437, not UTF-8.
std::string printable_ascii(std::string_view text);
// The text as a UTF-8 terminal should show it in a message: valid UTF-8 as it is, but each
// control character (C0, DEL, and the C1 controls, which some terminals act on in their UTF-8
// form) and each byte that is not valid UTF-8 written as \xNN.
std::string printable_text(std::string_view text);
// The path as a word to paste into the user's shell (quoted where a shell would split or
// expand it), then made printable.
std::string shell_word(std::string_view path);
