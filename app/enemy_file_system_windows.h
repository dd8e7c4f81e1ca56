// What the Windows side of the data file shares with the table tool's: names as UTF-16, and
// the errno that a Windows error stands for.
#pragma once

#include <string>

// The UTF-16 form of a UTF-8 string; empty when it is empty or not valid UTF-8.
std::wstring enemy_file_utf16(const char* utf8);

// Sets errno for the error that the last failed Windows call left.
void enemy_file_errno_from_last_error();
