// Shared by the tests of the data file layer and of the tools on it: the layer's table of system
// calls with one of them failing on purpose (FAILING_OS), as a full disk, a lost device or a
// folder that refuses a removal would make it fail. Set g_faults, install FAILING_OS with
// enemy_file_set_os, and put the real calls back afterwards.
#pragma once

#include <cerrno>
#include <string>

#include "platform/file_calls.h"

namespace enemy_file_test {

enum class Call {
    none,
    journal_create,
    journal_write,
    journal_sync,
    folder_sync,
    journal_mark,    // the finish mark's write, after the table's sync
    journal_remove,  // the removal of the save's own journal
    journal_finish,  // both

    table_write,
    table_sync,
    every_table_write,  // the write of the new table and the putting back of the old one
};

struct Faults {
    Call failing = Call::none;
    int failures = 0;          // how often it failed so far
    int journal_handle = -1;   // the journal's open handle, told from the table's
    int remove_error = EPERM;  // what a failing removal says
};
inline Faults g_faults;

// The system's own calls, for a stand-in that passes a call on.
inline const EnemyFileOs& real() { return ENEMY_FILE_SYSTEM_CALLS; }

namespace faults_detail {

// Whether `call` fails now: the failing one, once (every_table_write: each time).
inline bool fails_now(Call call) {
    if (g_faults.failing != call || (g_faults.failures > 0 && call != Call::every_table_write)) return false;
    ++g_faults.failures;
    return true;
}

}  // namespace faults_detail

inline int create_new(const char* path, unsigned permissions, int* handle) {
    if (faults_detail::fails_now(Call::journal_create)) return EACCES;
    const int error = real().create_new(path, permissions, handle);
    if (error == 0) g_faults.journal_handle = *handle;
    return error;
}

namespace faults_detail {

// A write that fails part way: half of it reaches the file (the first time).
inline int write_at(int handle, const void* data, size_t size, int64_t offset) {
    const bool journal = handle == g_faults.journal_handle;
    if (journal && offset > 0 && (fails_now(Call::journal_mark) || g_faults.failing == Call::journal_finish))
        return EIO;
    if (fails_now(journal ? Call::journal_write : Call::table_write) ||
        (!journal && fails_now(Call::every_table_write))) {
        if (g_faults.failures == 1) real().write_at(handle, data, size / 2, offset);
        return EIO;
    }
    return real().write_at(handle, data, size, offset);
}
inline int sync(int handle) {
    const int error = real().sync(handle);
    return fails_now(handle == g_faults.journal_handle ? Call::journal_sync : Call::table_sync) ? EIO : error;
}
inline int close(int handle) {
    if (handle == g_faults.journal_handle) g_faults.journal_handle = -1;
    return real().close(handle);
}
inline int remove(const char* path) {
    const bool journal = std::string(path).ends_with("journal");
    if (journal && (fails_now(Call::journal_remove) || g_faults.failing == Call::journal_finish))
        return g_faults.remove_error;
    return real().remove(path);
}
inline int sync_folder(const char* folder) {
    const int error = real().sync_folder(folder);
    return fails_now(Call::folder_sync) ? EIO : error;
}

}  // namespace faults_detail

inline const EnemyFileOs FAILING_OS = [] {
    EnemyFileOs os = ENEMY_FILE_SYSTEM_CALLS;
    os.create_new = create_new;
    os.write_at = faults_detail::write_at;
    os.sync = faults_detail::sync;
    os.close = faults_detail::close;
    os.remove = faults_detail::remove;
    os.sync_folder = faults_detail::sync_folder;
    return os;
}();

}  // namespace enemy_file_test
