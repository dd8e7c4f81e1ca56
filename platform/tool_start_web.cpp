// The page runs no command-line tool; the editor's entry takes its arguments as they are.
#include "platform/tool_start.h"

std::vector<std::string> platform_tool_start(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}
