// Paths and shell words on Windows, which takes either separator.
#include "platform/shell_syntax.h"

size_t platform_last_separator(std::string_view path) { return path.find_last_of("/\\"); }

std::string platform_path_in_folder(const std::string& folder, std::string_view name) {
    // The name is joined with the separator the folder's name uses (its last), so that the path
    // printed is written as the user wrote it.
    const size_t last = platform_last_separator(folder);
    const char separator = last == std::string::npos ? '/' : folder[last];
    const bool ends_in_one =
        (last != std::string::npos && last + 1 == folder.size()) || (folder.size() == 2 && folder[1] == ':');
    return ends_in_one ? folder + std::string(name) : folder + separator + std::string(name);
}

std::string platform_shell_quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

// cmd's mkdir makes the folders above too.
const char* platform_make_folders_command() { return "mkdir"; }
