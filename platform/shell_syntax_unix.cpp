// Paths and shell words on POSIX systems and in the page's memory file system.
#include "platform/shell_syntax.h"

size_t platform_last_separator(std::string_view path) { return path.find_last_of('/'); }

std::string platform_path_in_folder(const std::string& folder, std::string_view name) {
    const bool ends_in_one = !folder.empty() && folder.back() == '/';
    return ends_in_one ? folder + std::string(name) : folder + '/' + std::string(name);
}

std::string platform_shell_quoted(std::string_view word) {
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

const char* platform_make_folders_command() { return "mkdir -p"; }
