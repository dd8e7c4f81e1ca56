// The table's two advisory locks: "in use" from the load to the end of an editor, so a second
// editor can say who has the table, and "save" while the table is written, so that no two
// processes write it at once and no one reads, or puts back, a table that a live process is
// writing. The save lock is only ever taken through EnemySaveLockGuard, which holds the signals
// with it.
//
// Both are only ever taken exclusively, which needs a handle open for writing: the programs
// that only read take none, and learn of a live save by asking. A shared (read) lock in the
// way is therefore no program's of ours, and it needs no more than read access, so anyone who
// may read the table could take one: it is passed over, never waited for, and said.
#include "data/enemy_file_internal.h"

#include <cerrno>

namespace {

constexpr int LOCK_RETRY_MS = 10;

// Whether another process holds the byte as only a writer can.
bool held_by_a_writer(const EnemyLockHolder& holder) { return holder.process != 0 && !holder.read_lock; }

EnemyLockTaken take_save_lock(int handle) {
    const EnemyFileOs& os = enemy_file_os();
    EnemyLockTaken taken;
    int waited = 0;
    for (;;) {
        EnemyLockHolder holder;
        const int error = os.lock(handle, EnemyLockByte::save, EnemyLockKind::exclusive, &holder);
        // Without locks the table is read and written as on a system that never had them: what
        // is lost is only the word of another editor, which the caller says.
        if (enemy_file_locks_unsupported(error)) {
            taken.unsupported = true;
            return taken;
        }
        if (error == EAGAIN && holder.read_lock) {
            taken.passed_over = holder.process;
            return taken;
        }
        // A save takes milliseconds; one that lasts longer (its process stopped) is not waited
        // for without end.
        if (error != EAGAIN || waited >= SAVE_LOCK_WAIT_MS) {
            taken.error = error;
            return taken;
        }
        enemy_file_pause_ms(LOCK_RETRY_MS);
        waited += LOCK_RETRY_MS;
    }
}

void give_back_save_lock(int handle) {
    EnemyLockHolder holder;
    enemy_file_os().lock(handle, EnemyLockByte::save, EnemyLockKind::unlock, &holder);
}

}  // namespace

EnemySaveLockGuard::EnemySaveLockGuard(int handle) : handle_(handle), taken_(take_save_lock(handle)) {
    if (taken_.error != 0) return;
    held_ = !taken_.unsupported && taken_.passed_over == 0;
    enemy_file_hold_signals();
}

EnemySaveLockGuard::~EnemySaveLockGuard() {
    if (taken_.error != 0) return;  // nothing was taken
    enemy_file_release_signals();
    if (held_) give_back_save_lock(handle_);
}

void enemy_lock_note(EnemyFile* file, const EnemyLockTaken& taken) {
    file->locks_unsupported = file->locks_unsupported || taken.unsupported;
    if (taken.passed_over != 0) file->read_lock_by = taken.passed_over;
}

int enemy_lock_wait_for_saves(int handle, EnemyLockTaken* taken) {
    const EnemyFileOs& os = enemy_file_os();
    for (int waited = 0;; waited += LOCK_RETRY_MS) {
        EnemyLockHolder holder;
        const int error = os.lock_holder(handle, EnemyLockByte::save, &holder);
        if (enemy_file_locks_unsupported(error)) {
            taken->unsupported = true;
            return 0;
        }
        if (error != 0) return error;
        // A stopped save is not waited for without end: the reader checks what it read instead.
        if (!held_by_a_writer(holder) || waited >= SAVE_LOCK_WAIT_MS) return 0;
        enemy_file_pause_ms(LOCK_RETRY_MS);
    }
}

long enemy_lock_in_use(int handle, bool writable, EnemyLockTaken* taken) {
    const EnemyFileOs& os = enemy_file_os();
    EnemyLockHolder holder;
    const int error = writable ? os.lock(handle, EnemyLockByte::in_use, EnemyLockKind::exclusive, &holder)
                               : os.lock_holder(handle, EnemyLockByte::in_use, &holder);
    if (error != 0 && error != EAGAIN) return 0;  // locks not supported here: nothing to say then
    if (holder.read_lock) {
        taken->passed_over = holder.process;
        return 0;
    }
    return holder.process;
}
