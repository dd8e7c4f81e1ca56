// How the host writes paths and shell words, for the paths the programs join and the commands
// their lines suggest: POSIX ('/', sh's quoting) in shell_syntax_unix.cpp, Windows ('/' or '\',
// a drive's "C:", cmd's and PowerShell's quoting) in shell_syntax_windows.cpp. The rest of the
// code asks here instead of testing for the system itself.
#pragma once

#include <string>
#include <string_view>

// Where the last separator of a path is, or std::string_view::npos.
size_t platform_last_separator(std::string_view path);
// `name` inside `folder`, with one separator between: the kind the folder's name uses last
// (on Windows, where either is taken; '/' after none), none added after one that ends the folder
// or, on Windows, after a drive alone ("C:", the current folder of that drive).
std::string platform_path_in_folder(const std::string& folder, std::string_view name);
// `word` quoted for the host's shell: 'it'\''s' for sh, "my game" for cmd and PowerShell (a
// name on Windows never holds a '"').
std::string platform_shell_quoted(std::string_view word);
// The command that makes a folder and the folders above it: "mkdir -p", or cmd's "mkdir".
const char* platform_make_folders_command();
