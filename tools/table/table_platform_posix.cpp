/*
 * Ignores SIGXFSZ, so that a write past the file-size limit returns EFBIG instead of ending the
 * process, and copies the arguments.
 */
#include <csignal>

#include "tools/table/table_platform.h"

std::vector<std::string> table_platform_start(int argc, char** argv) {
    std::signal(SIGXFSZ, SIG_IGN);
    return std::vector<std::string>(argv, argv + argc);
}
