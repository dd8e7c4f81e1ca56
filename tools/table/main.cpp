// vesk-table: the VESK monster table listed, exported to CSV or JSON and imported back,
// compared and checked, from the command line.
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
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "vesk-table: cannot write to standard output\n";
        return status == 0 ? 2 : status;
    }
    return status;
}
