// What a command-line tool's main sets up on each system before a command runs
// (tool_start_posix.cpp, tool_start_windows.cpp; nothing in the page, tool_start_web.cpp), and
// the command line it runs with, as UTF-8.
//
// POSIX: SIGXFSZ ignored, so that a file-size limit makes a write fail with EFBIG instead of
// ending the program part way: the import's save ignores it while it runs anyway (and reports
// the failure, the table as it was), and so the export's output fails the same way and is
// reported.
// Windows: the arguments from the UTF-16 command line (the char ones hold only what the code
// page has), and standard input and output in binary, since text mode would turn every LF of an
// export into CR LF.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> platform_tool_start(int argc, char** argv);
