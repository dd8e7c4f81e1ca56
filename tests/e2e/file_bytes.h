// Whole files as bytes, for the end-to-end tests' tables, exports and logs.
#pragma once

#include <string>

// Throws std::runtime_error when the file cannot be written whole.
void write_file(const std::string& path, const std::string& bytes);
// Empty when there is no such file.
std::string read_file(const std::string& path);
