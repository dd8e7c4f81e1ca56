// What the data file layer's Windows calls (file_calls_windows.cpp) share with the other
// Windows files of platform/ (the arguments, whole files, outputs): UTF-8 names as the UTF-16
// ones Windows takes, and the errno that a Windows error stands for, so that every error line
// names the reason as on POSIX.
#pragma once

#include <string>

// The UTF-16 form of a UTF-8 string; empty when it is empty or not valid UTF-8.
std::wstring platform_utf16(const char* utf8);
// The UTF-8 form of a UTF-16 string; empty when it is not valid UTF-16.
std::string platform_utf8(const wchar_t* utf16);

// The errno for a Windows error code (GetLastError()); EIO for one without a counterpart.
int platform_errno_for(unsigned long windows_error);
