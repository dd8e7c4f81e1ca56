// Runs a program without a terminal: standard input from /dev/null, standard output and error
// into pipes, for the checks of what a program does when it has no terminal to take over.
#pragma once

#include <string>
#include <vector>

#include "testing/pty_process.h"

struct PipedResult {
    ExitStatus status;
    std::string out, err;
};

// Throws std::runtime_error when the program cannot be started or does not end in time.
PipedResult run_piped(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& working_directory = "", int timeout_ms = 10'000);
