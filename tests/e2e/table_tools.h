// vesk-table beside the tools modders open its files with (LibreOffice Calc, csvkit, Miller, jq,
// git): a scratch folder with a table whose texts are the ones such tools are likeliest to
// change, and shell commands run there with the tool as $T.
#pragma once

#include <string>

#include "testing/piped_run.h"
#include "testing/temp_dir.h"

// Whether `program` is on the PATH.
bool have_program(const std::string& program);

class ToolFolder {
public:
    // VENEMY.DAT: the sample of invented monsters with, in records 4 to 9, texts a spreadsheet
    // takes as formulas or numbers, quotes, separators, a backslash and non-ASCII glyphs, and
    // the extreme numbers; orig.dat a copy of it.
    ToolFolder();
    const std::string& path() const { return dir_.path(); }
    // `command` run by /bin/sh in the folder, with T naming vesk-table; it must end in time.
    PipedResult sh(const std::string& command) const;
    // `command` run as sh() does; a failure of the test when it does not exit with `status`.
    std::string sh_ok(const std::string& command, int status = 0) const;
    std::string table() const;
    std::string original() const;

private:
    TempDir dir_{"table-tools"};
};
