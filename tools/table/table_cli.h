// vesk-table's command line: the subcommands, their options and --help, read with CLI11.
#pragma once

#include <ostream>

// Runs the command the arguments name and returns the exit status (table_commands.h; 0 for
// --help, 2 for a command line that cannot be read).
int table_cli_run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
