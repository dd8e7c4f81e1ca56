// What writing an output file came to (platform_write_output), in the words vesk-make-sample
// and vesk-table both use, without the program's name.
#pragma once

#include <string>

#include "platform/output_file.h"

// Why nothing was written, and that an old file is as it was; "" after a write that went well.
// `replace_hint` ends the refusal of an existing file ("use --force to replace it").
std::string output_failure_words(const std::string& path, const OutputWrite& write, const char* replace_hint);
// After a write that went well: that a symbolic link gave way to the file, else "".
std::string output_note(const std::string& path, const OutputWrite& write);
