/*
 * Ignores SIGXFSZ for the whole process, then copies argv into strings.
 */
#include <csignal>

#include "platform/tool_start.h"

std::vector<std::string> platform_tool_start(int argc, char** argv) {
    std::signal(SIGXFSZ, SIG_IGN);
    return std::vector<std::string>(argv, argv + argc);
}
