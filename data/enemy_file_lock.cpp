// The table's two advisory locks: "in use" from the load to the end of an editor, so a second
// editor can say who has the table, and "save" while the table is written, so that no one
// reads or puts back a table that a live process is writing. The save lock is only ever taken
// through EnemySaveLockGuard, which holds the signals with it.
#include "data/enemy_file_internal.h"

#include <cerrno>

namespace {

constexpr int LOCK_RETRY_MS = 10;

// 0 once taken, or on a file system without locks (said in *unsupported); else EAGAIN when it
// stayed held for SAVE_LOCK_WAIT_MS, or the system's error.
int take_save_lock(int handle, EnemyLockKind kind, bool* unsupported) {
    const EnemyFileOs& os = enemy_file_os();
    long holder = 0;
    int waited = 0;
    for (;;) {
        const int error = os.lock(handle, EnemyLockByte::save, kind, &holder);
        // Without locks the table is read and written as on a system that never had them: what
        // is lost is only the word of another editor, which the caller says.
        if (enemy_file_locks_unsupported(error)) {
            *unsupported = true;
            return 0;
        }
        // A save takes milliseconds; one that lasts longer (its process stopped) is not waited
        // for without end.
        if (error != EAGAIN || waited >= SAVE_LOCK_WAIT_MS) return error;
        enemy_file_pause_ms(LOCK_RETRY_MS);
        waited += LOCK_RETRY_MS;
    }
}

void give_back_save_lock(int handle) {
    long holder = 0;
    enemy_file_os().lock(handle, EnemyLockByte::save, EnemyLockKind::unlock, &holder);
}

}  // namespace

EnemySaveLockGuard::EnemySaveLockGuard(int handle, EnemyLockKind kind, bool* unsupported)
    : handle_(handle), error_(take_save_lock(handle, kind, unsupported)) {
    if (error_ == 0) enemy_file_hold_signals();
}

EnemySaveLockGuard::~EnemySaveLockGuard() {
    if (error_ != 0) return;  // nothing was taken
    enemy_file_release_signals();
    give_back_save_lock(handle_);
}

long enemy_lock_in_use(int handle, bool writable) {
    const EnemyFileOs& os = enemy_file_os();
    long holder = 0;
    if (!writable) return os.lock_holder(handle, EnemyLockByte::in_use, &holder) == 0 ? holder : 0;
    const int error = os.lock(handle, EnemyLockByte::in_use, EnemyLockKind::exclusive, &holder);
    if (error == EAGAIN) return holder != 0 ? holder : -1;
    return 0;  // taken, or locks not supported here (nothing to say then)
}
