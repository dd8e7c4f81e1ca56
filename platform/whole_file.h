// Whole files in and out, for the tools' input files (an import's CSV, a table from a pipe):
// UTF-8 names on every system, binary bytes, and the system's reason when it fails.
#pragma once

#include <cstddef>
#include <string>

// Reads the file at `path` whole: 0, EFBIG when it holds more than `limit` bytes (which are then
// not all read), or the system's error. A pipe is read to its end, a named one once its writer
// has come (as the shell's `<` waits for it).
int platform_read_whole_file(const std::string& path, size_t limit, std::string* text);
// The same for the program's standard input, in binary on every system.
int platform_read_standard_input(size_t limit, std::string* text);
// Whether the file at `path` (through symbolic links) is the regular file standard input reads,
// as for a table given as `- < VENEMY.DAT`.
bool platform_is_standard_input(const std::string& path);
// Makes `text` the whole of the file at `path`, created or cut to it in place: 0 or the system's
// error (ENOSPC for a full disk, among others). The file is closed, and its close checked,
// either way. For the page's own files in its memory; the programs' output files, which a
// failed write must not cut, go through platform_write_output (output_file.h).
int platform_write_whole_file(const std::string& path, const std::string& text);
