// The data file layer's system calls on POSIX systems (Linux first: F_SETLK locks, whose
// F_GETLK names the holding process and the kind of its lock: a read lock needs only a handle
// open for reading, a write lock one open for writing).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/file_calls.h"
#include "platform/file_calls_unix.h"

namespace {

using unix_file_calls::failure;

// The lock bytes lie at 1 GiB, where no table reaches; a byte lock beyond the end of a file is
// allowed and does not change the file.
constexpr off_t LOCK_BASE = off_t{1} << 30;

int sync_folder(const char* folder) {
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failure();
    const int error = fsync(fd) == 0 ? 0 : failure();
    close(fd);
    return error;
}

int make_folders(const char* folder) { return unix_file_calls::make_folders(folder, sync_folder); }

flock lock_request(EnemyLockByte byte, EnemyLockKind kind) {
    flock request{};
    request.l_type = static_cast<short>(kind == EnemyLockKind::unlock   ? F_UNLCK
                                        : kind == EnemyLockKind::shared ? F_RDLCK
                                                                        : F_WRLCK);
    request.l_whence = SEEK_SET;
    request.l_start = LOCK_BASE + (byte == EnemyLockByte::in_use ? 0 : 1);
    request.l_len = 1;
    return request;
}

EnemyLockHolder holder_of(const flock& found) {
    EnemyLockHolder holder;
    if (found.l_type == F_UNLCK) return holder;
    holder.process = found.l_pid > 0 ? static_cast<long>(found.l_pid) : -1;
    holder.read_lock = found.l_type == F_RDLCK;
    return holder;
}

int lock_holder(int handle, EnemyLockByte byte, EnemyLockHolder* holder) {
    flock request = lock_request(byte, EnemyLockKind::exclusive);
    *holder = {};
    if (fcntl(handle, F_GETLK, &request) != 0) return failure();
    *holder = holder_of(request);
    return 0;
}

int lock_byte(int handle, EnemyLockByte byte, EnemyLockKind kind, EnemyLockHolder* holder) {
    flock request = lock_request(byte, kind);
    *holder = {};
    if (fcntl(handle, F_SETLK, &request) == 0) return 0;
    if (errno != EAGAIN && errno != EACCES) return failure();
    flock probe = lock_request(byte, kind);
    if (fcntl(handle, F_GETLK, &probe) == 0) *holder = holder_of(probe);
    return EAGAIN;
}

int resolve(const char* path, std::string* resolved) {
    char* real = realpath(path, nullptr);
    if (real == nullptr) return failure();
    *resolved = real;
    std::free(real);
    return 0;
}

const EnemyFileOs* g_os = &ENEMY_FILE_SYSTEM_CALLS;

int g_hold_depth = 0;
sigset_t g_mask_before;
struct sigaction g_xfsz_before;

}  // namespace

using namespace unix_file_calls;

const EnemyFileOs ENEMY_FILE_SYSTEM_CALLS = {
    open_table,  file_facts,    path_facts, link_facts,  read_at,        write_at,
    sync_file,   truncate_file, close_file, create_new,  open_journal,   remove_file,
    sync_folder, make_folders,  lock_byte,  lock_holder, effective_user, resolve,
};

bool enemy_file_locks_unsupported(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP; }

void enemy_file_set_os(const EnemyFileOs* os) { g_os = os != nullptr ? os : &ENEMY_FILE_SYSTEM_CALLS; }
const EnemyFileOs& enemy_file_os() { return *g_os; }

std::string enemy_file_state_folder() {
    // Only an absolute XDG_STATE_HOME counts; a relative one is to be ignored.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::string(state) + "/vesk-edit";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/vesk-edit";
    return {};
}

void enemy_file_hold_signals() {
    if (g_hold_depth++ > 0) return;
    sigset_t held;
    sigfillset(&held);
    // Faults raised by the program itself cannot wait; blocking them would only kill it.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&held, sig);
    sigdelset(&held, SIGXFSZ);  // ignored below instead: a blocked one would wait to kill
    sigprocmask(SIG_BLOCK, &held, &g_mask_before);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &g_xfsz_before);
}

void enemy_file_release_signals() {
    if (g_hold_depth == 0 || --g_hold_depth > 0) return;
    // An ignored SIGXFSZ that came meanwhile is discarded, not delivered now.
    sigaction(SIGXFSZ, &g_xfsz_before, nullptr);
    sigprocmask(SIG_SETMASK, &g_mask_before, nullptr);
}

void enemy_file_pause_ms(int ms) {
    timespec t{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {}
}
