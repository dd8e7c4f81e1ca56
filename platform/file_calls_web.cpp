// The data file layer's calls in the web page: the files lie in emscripten's memory file
// system, where the page puts the table it was given and takes the saved one from. The page is
// the only program there: a lock byte is always granted and no other process ever holds one.
// A table the page can write back to the user's file stands for that file: each open of it
// first asks the page to bring in what the file holds now when it changed since it was read,
// so that a save meets another program's change as the question about a changed file.
#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_calls.h"
#include "platform/file_calls_unix.h"

namespace {

using unix_file_calls::failure;

EM_ASYNC_JS(void, page_refresh_file, (const char* path), {
    if (Module.vesk && Module.vesk.refreshFile) await Module.vesk.refreshFile(UTF8ToString(path));
});

int open_table_as_it_is_now(const char* path, bool update, int* handle, EnemyFileFacts* facts) {
    page_refresh_file(path);
    return unix_file_calls::open_table(path, update, handle, facts);
}

// The page's files are its memory: a folder has nothing to make durable.
int sync_folder(const char* folder) {
    struct stat st {};
    if (stat(folder, &st) != 0) return failure();
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

int make_folders(const char* folder) { return unix_file_calls::make_folders(folder, sync_folder); }

int lock_byte(int, EnemyLockByte, EnemyLockKind, EnemyLockHolder* holder) {
    *holder = {};
    return 0;
}

int lock_holder(int, EnemyLockByte, EnemyLockHolder* holder) {
    *holder = {};
    return 0;
}

// The page makes no symbolic links: a name is the file's.
int resolve(const char* path, std::string* resolved) {
    *resolved = path;
    return 0;
}

const EnemyFileOs* g_os = &ENEMY_FILE_SYSTEM_CALLS;

}  // namespace

using namespace unix_file_calls;

// clang-format off
const EnemyFileOs ENEMY_FILE_SYSTEM_CALLS = {
    open_table_as_it_is_now, file_facts, path_facts,   link_facts,  read_at,     write_at,
    sync_file,    truncate_file, close_file, create_new, open_journal, remove_file,
    sync_folder,  make_folders, lock_byte,  lock_holder, effective_user, resolve,
};
// clang-format on

bool enemy_file_locks_unsupported(int) { return false; }

void enemy_file_set_os(const EnemyFileOs* os) { g_os = os != nullptr ? os : &ENEMY_FILE_SYSTEM_CALLS; }
const EnemyFileOs& enemy_file_os() { return *g_os; }

// Every journal lies beside its table, in the page's memory.
std::string enemy_file_state_folder() { return {}; }

// No signals and no file-size limits in a page: nothing to hold back.
void enemy_file_hold_signals() {}
void enemy_file_release_signals() {}

// A lock is never in the way, so no try waits for another.
void enemy_file_pause_ms(int) {}
