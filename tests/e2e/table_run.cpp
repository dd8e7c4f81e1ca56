/*
 * Runs vesk-table as a child process, on a test's folder or on scratch files it turns into an
 * export or a mod. run_table_on builds one env command from the outside in: variables, user
 * switch, strace, program, arguments. The two writers put their input in a TempDir of their own
 * and throw when the program fails, so a caller does not go on without its file.
 */
#include "tests/e2e/table_run.h"

#include <sys/stat.h>

#include <stdexcept>

#include "testing/other_user_posix.h"
#include "testing/temp_dir.h"
#include "tests/e2e/file_bytes.h"

namespace {

std::string table_program(const TableRunOptions& options) {
    if (!options.as_other_user) return VESK_TABLE;
    std::string why_not;
    std::string copy = copy_for_other_user(VESK_TABLE, &why_not);
    if (copy.empty()) throw std::runtime_error(why_not);
    return copy;
}

}  // namespace

PipedResult run_table_on(const TableFolder& folder, const std::vector<std::string>& arguments,
                         const TableRunOptions& options) {
    // env reads leading NAME=value words as variables, so they come before any program; a later
    // XDG_STATE_HOME from the options replaces this one.
    std::vector<std::string> words = {"XDG_STATE_HOME=" + folder.state()};
    words.insert(words.end(), options.environment.begin(), options.environment.end());
    if (options.as_other_user) {
        const std::vector<std::string> setpriv = as_other_user_words();
        words.insert(words.end(), setpriv.begin(), setpriv.end());
    }
    // After setpriv, so strace runs as the other user too and does not trace the switch.
    if (!options.strace.empty()) {
        words.push_back("strace");
        words.insert(words.end(), options.strace.begin(), options.strace.end());
    }
    words.push_back(table_program(options));
    words.insert(words.end(), arguments.begin(), arguments.end());
    return run_piped("/usr/bin/env", words, folder.path(), 60'000);
}

void write_export(const std::string& table_bytes, const std::string& path) {
    TempDir dir("table-export");
    const std::string table = dir.path() + "/table.dat";
    write_file(table, table_bytes);
    const PipedResult r = run_piped(VESK_TABLE, {"export", table, "-o", path});
    if (!r.status.exited || r.status.code != 0) throw std::runtime_error("vesk-table export failed: " + r.err);
    // Sets the mode whatever the umask left, so another user can read the file.
    chmod(path.c_str(), 0644);
}

void write_mod(const std::string& old_bytes, const std::string& new_bytes, const std::string& path) {
    TempDir dir("table-mod");
    const std::string old_table = dir.path() + "/old.dat", new_table = dir.path() + "/new.dat";
    write_file(old_table, old_bytes);
    write_file(new_table, new_bytes);
    const PipedResult r = run_piped(VESK_TABLE, {"diff", "--mod", old_table, new_table, "-o", path});
    if (!r.status.exited || r.status.code != 0) throw std::runtime_error("vesk-table diff --mod failed: " + r.err);
    chmod(path.c_str(), 0644);
}
