// The sample maker's output file, opened per system (output_file_posix.cpp,
// output_file_windows.cpp): a UTF-8 name, binary writes, and a file that is only ever created,
// never opened over an existing one, unless it is to be replaced (fopen's "x" does that where
// the C library has it; Windows' does not).
#pragma once

#include <cstdio>

// Null with errno set (EEXIST: a file is there and `replace` is false).
FILE* open_output_file(const char* path, bool replace);
