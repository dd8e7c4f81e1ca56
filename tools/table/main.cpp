// vesk-table: the VESK monster table listed, exported to CSV or JSON and imported back,
// compared and checked, from the command line.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tools/table/table_cli.h"
#include "platform/tool_start.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = platform_tool_start(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& a : arguments) pointers.push_back(a.c_str());
    pointers.push_back(nullptr);
    const int status = table_cli_run(static_cast<int>(arguments.size()), pointers.data(), std::cout, std::cerr);
    // The stream keeps no error number: errno still holds that of the write that failed, which
    // is the last call that could set it once a command's output began to fail.
    std::cout.flush();
    if (!std::cout) {
        // A reader that stopped early (| head) wanted no more: that is no failure to report.
        if (errno == EPIPE) return status;
        std::cerr << "vesk-table: cannot write to standard output" << (errno != 0 ? std::string(": ") + std::strerror(errno) : "") << "\n";
        return status == 0 ? 2 : status;
    }
    return status;
}
