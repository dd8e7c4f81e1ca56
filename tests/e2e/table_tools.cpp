/*
 * Builds a scratch folder around one table and runs shell commands in it. The constructor writes
 * the sample, imports the tricky rows through sh_ok and then keeps a copy, which tests can diff
 * against after their own changes.
 */
#include "tests/e2e/table_tools.h"

#include <gtest/gtest.h>

#include "tests/e2e/file_bytes.h"
#include "tests/e2e/sample_monsters.h"

namespace {

// Written through vesk-table's own partial import, as a modder would.
constexpr const char* TRICKY_TEXTS =
    "record,name,weapon,gold\n"
    "4,=1+1,+5 Sword,-5\n"
    "5,'Tis,007,2099999999\n"
    "6,\" 5\",1e5,-2147483648\n"
    "7,\"Quote \"\" comma , semi ; \\ back\",@home,0\n"
    "8,\"\"\"Boss\"\"\",-Boss-,2147483647\n"
    "9,Café ☺ ½,.5,1\n";

}  // namespace

bool have_program(const std::string& program) {
    // The name arrives as $0, not pasted into the script, so the shell does not parse it.
    const PipedResult r = run_piped("/bin/sh", {"-c", "command -v \"$0\" >/dev/null", program});
    return r.status.exited && r.status.code == 0;
}

ToolFolder::ToolFolder() {
    write_file(table(), sample_file_bytes());
    write_file(path() + "/tricky.csv", TRICKY_TEXTS);
    sh_ok("\"$T\" import --partial tricky.csv && cp VENEMY.DAT orig.dat");
}

PipedResult ToolFolder::sh(const std::string& command) const {
    // HOME is the folder, so tools such as git do not pick up the user's own settings.
    return run_piped("/usr/bin/env", {std::string("T=") + VESK_TABLE, "HOME=" + path(), "/bin/sh", "-c", command},
                     path(), 120'000);
}

std::string ToolFolder::sh_ok(const std::string& command, int status) const {
    const PipedResult r = sh(command);
    // EXPECT lets the function go on and return the output after a failure.
    EXPECT_TRUE(r.status.exited && r.status.code == status) << command << ": " << describe(r.status) << "\n" << r.err;
    return r.out;
}

std::string ToolFolder::table() const { return path() + "/VENEMY.DAT"; }
std::string ToolFolder::original() const { return path() + "/orig.dat"; }
