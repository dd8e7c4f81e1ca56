// vesk-table: the VESK monster table listed, exported to CSV or JSON and imported back,
// compared and checked, from the command line.
#include <csignal>
#include <iostream>

#include "tools/table/table_cli.h"

int main(int argc, char** argv) {
    // A file-size limit makes a write fail with EFBIG instead of ending the program part way:
    // the import's save ignores SIGXFSZ while it runs anyway (and reports the failure, the
    // table as it was), and so the export's output fails the same way and is reported.
    std::signal(SIGXFSZ, SIG_IGN);
    const int status = table_cli_run(argc, argv, std::cout, std::cerr);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "vesk-table: cannot write to standard output\n";
        return status == 0 ? 2 : status;
    }
    return status;
}
