// Whole files in and out, for the tools' input and output files (an import's CSV, an export):
// UTF-8 names on every system, binary bytes, and the system's reason when it fails.
#pragma once

#include <cstddef>
#include <string>

// Reads the file at `path` whole: 0, EFBIG when it holds more than `limit` bytes (which are then
// not all read), or the system's error. A pipe is read to its end (a named one without a
// writer reads as empty instead of waiting for one).
int platform_read_whole_file(const std::string& path, size_t limit, std::string* text);
// The same for the program's standard input, in binary on every system.
int platform_read_standard_input(size_t limit, std::string* text);
// Makes `text` the whole of the file at `path`, created or cut to it: 0 or the system's error
// (ENOSPC for a full disk, among others). The file is closed, and its close checked, either way.
int platform_write_whole_file(const std::string& path, const std::string& text);
