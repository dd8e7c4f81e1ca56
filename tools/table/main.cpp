// vesk-table: the VESK monster table listed, exported to CSV or JSON and imported back,
// compared and checked, from the command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/console_text.h"
#include "platform/tool_start.h"
#include "tools/table/table_cli.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = platform_tool_start(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& a : arguments) pointers.push_back(a.c_str());
    pointers.push_back(nullptr);
    // A console (Windows) takes the text as characters; a pipe, a file or a terminal the bytes.
    ConsoleTextStream out_text(stdout, std::cout), err_text(stderr, std::cerr);
    std::ostream& out = out_text.stream();
    std::ostream& err = err_text.stream();
    err.tie(&out);  // what was said before an error shows before it
    const int status = table_cli_run(static_cast<int>(arguments.size()), pointers.data(), out, err);
    // The stream keeps no error number: errno still holds that of the write that failed, which
    // is the last call that could set it once a command's output began to fail.
    out.flush();
    if (!out) {
        // A reader that stopped early (| head) wanted no more: that is no failure to report.
        if (errno == EPIPE) return status;
        err << "vesk-table: cannot write to standard output"
            << (errno != 0 ? std::string(": ") + std::strerror(errno) : "") << "\n";
        return status == 0 ? 2 : status;
    }
    err.flush();
    return status;
}
