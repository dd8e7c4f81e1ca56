// vesk-table run on the table of a TableFolder, without a terminal, with the folder's state
// folder for its journals: as this user or another one, and under strace when asked.
#pragma once

#include <string>
#include <vector>

#include "testing/piped_run.h"
#include "tests/e2e/table_folder.h"

struct TableRunOptions {
    // Through setpriv, as the other user (testing/other_user_posix.h), running a copy of the
    // program that user can reach: a test skips first when copy_for_other_user finds none.
    bool as_other_user = false;
    std::vector<std::string> strace;       // strace's options: vesk-table then runs under strace
    std::vector<std::string> environment;  // more of it, as "NAME=value"
};

// vesk-table with `arguments`, in the folder of the table.
PipedResult run_table_on(const TableFolder& folder, const std::vector<std::string>& arguments,
                         const TableRunOptions& options = {});

// Writes an export of `table_bytes` (a whole table) as CSV to `path`, readable by everyone.
void write_export(const std::string& table_bytes, const std::string& path);
// Writes the mod (vesk-table diff --mod) that makes the table `old_bytes` into `new_bytes` to
// `path`, readable by everyone.
void write_mod(const std::string& old_bytes, const std::string& new_bytes, const std::string& path);
