// The load: the table opened by its path without ever blocking, put back from its journal if
// a save died part way (or, read-only, read as putting back will make it), read whole, and
// kept open with its "in use" lock (when open for writing) until the end.
#include <cerrno>
#include <cstring>
#include <memory>

#include "data/enemy_file_internal.h"

namespace {

// How long a read-only open waits before it reads a table again that changed as it was read.
constexpr int READ_AGAIN_MS = 10;

EnemyFileError open_error(EnemyFileOperation operation, int system_error) {
    return {ENEMY_FILE_OPEN_ERROR, operation, system_error};
}

// Errors of an open for writing after which the table may still be read.
bool read_only_reason(int error) {
    return error == EACCES || error == EROFS || error == EPERM || error == ETXTBSY || error == EISDIR;
}

// Opens the table for writing if the system allows and the open is for editing, else for
// reading.
EnemyFileError open_table(EnemyFile* file, EnemyOpenMode mode, EnemyFileFacts* facts) {
    const EnemyFileOs& os = enemy_file_os();
    int handle = -1;
    int error = mode == EnemyOpenMode::edit ? os.open_table(file->path.c_str(), true, &handle, facts) : EACCES;
    file->writable = error == 0;
    if (read_only_reason(error)) {
        file->not_writable_reason = mode == EnemyOpenMode::edit ? error : 0;
        error = os.open_table(file->path.c_str(), false, &handle, facts);
    }
    file->handle.reset(handle);
    if (error != 0) return open_error(EnemyFileOperation::open, error);
    if (!file->handle.is_open()) return open_error(EnemyFileOperation::file_type, 0);
    if (!file->writable && file->not_writable_reason == EISDIR) file->not_writable_reason = 0;
    return {};
}

// A read-only open that found an unfinished save's journal loads the table as putting it back
// will make it: the journal's old bytes over what the file holds now.
void load_as_put_back(EnemyFile* file, const EnemyJournalUndo& waiting) {
    // The journal holds min(old size, 31,309) bytes: all of the old table that a load reads.
    std::memcpy(file->loaded.data(), waiting.old_bytes.data(), waiting.old_bytes.size());
    file->loaded_count = waiting.old_bytes.size();
    file->size = waiting.header.table_size;
}

// The table read for the open, after its journals were looked at (and, for editing, acted on).
// A read-only open takes no lock: it checks instead that the table read is the one the journals
// were judged against, and reads again (after a pause) while a save changes it under way.
EnemyFileError recover_then_read(EnemyFile* file, EnemyFileFacts* facts, EnemyRecoveryMode mode) {
    const EnemyFileOs& os = enemy_file_os();
    const int handle = file->handle.get();
    auto now = std::make_unique<EnemyTableNow>();
    for (int waited = 0;; waited += READ_AGAIN_MS) {
        now->facts = *facts;
        EnemyJournalUndo waiting;
        file->recovery = enemy_journal_recover(file->path, handle, now.get(), mode, &waiting);
        if (file->recovery.error.failed()) return file->recovery.error;
        *facts = now->facts;
        file->size = facts->size;
        file->read_error = os.read_at(handle, file->loaded.data(), file->loaded.size(), 0, &file->loaded_count);
        const bool as_judged =
            file->loaded_count == now->count && std::memcmp(file->loaded.data(), now->bytes.data(), now->count) == 0;
        if (mode == EnemyRecoveryMode::put_back || file->read_error != 0 || as_judged) {
            if (file->read_error == 0 && file->recovery.outcome == EnemyRecoveryOutcome::waiting)
                load_as_put_back(file, waiting);
            return {};
        }
        if (waited >= SAVE_LOCK_WAIT_MS) return open_error(EnemyFileOperation::lock, EAGAIN);
        enemy_file_pause_ms(READ_AGAIN_MS);
    }
}

// For editing, under the save lock: no save of another process is under way while the journal
// is acted on and the table read (and signals wait until a putting back is over).
EnemyFileError recover_and_read(EnemyFile* file, EnemyFileFacts* facts) {
    const int handle = file->handle.get();
    if (file->writable) {
        const EnemySaveLockGuard locked(handle);
        if (locked.result().error != 0) return open_error(EnemyFileOperation::lock, locked.result().error);
        enemy_lock_note(file, locked.result());
        return recover_then_read(file, facts, EnemyRecoveryMode::put_back);
    }
    EnemyLockTaken taken;
    if (const int error = enemy_lock_wait_for_saves(handle, &taken); error != 0)
        return open_error(EnemyFileOperation::lock, error);
    enemy_lock_note(file, taken);
    return recover_then_read(file, facts, EnemyRecoveryMode::look_only);
}

}  // namespace

EnemyFileError enemy_file_open(const std::string& path, EnemyFile* file, EnemyOpenMode mode) {
    *file = EnemyFile{};
    file->path = path;
    EnemyFileFacts facts;
    EnemyFileError error = open_table(file, mode, &facts);
    if (!error.failed()) error = recover_and_read(file, &facts);
    if (error.failed()) {
        enemy_file_close(file);
        return error;
    }
    file->identity = enemy_identity_of(facts);
    EnemyLockTaken in_use;
    file->in_use_by = enemy_lock_in_use(file->handle.get(), file->writable, &in_use);
    enemy_lock_note(file, in_use);
    return {};
}

EnemyFileError enemy_file_open(EnemyFile* file) { return enemy_file_open(ENEMY_FILE_NAME, file); }

EnemyFileError enemy_file_read_table(const EnemyFile* file, EnemyTable* table) {
    std::memcpy(table->data(), file->loaded.data(), file->loaded_count);
    if (file->loaded_count == ENEMY_FILE_BYTES) return {};
    // Fewer bytes without a read error: the file ends before the table does.
    return {ENEMY_FILE_DATA_ERROR, EnemyFileOperation::read, file->read_error};
}

int enemy_file_read_after_table(const EnemyFile* file, std::vector<uint8_t>* tail) {
    tail->clear();
    if (file->size <= ENEMY_FILE_BYTES) return 0;
    tail->resize(static_cast<size_t>(file->size - ENEMY_FILE_BYTES));
    size_t got = 0;
    const int error = enemy_file_os().read_at(file->handle.get(), tail->data(), tail->size(), ENEMY_FILE_BYTES, &got);
    tail->resize(error == 0 ? got : 0);
    return error;
}

void enemy_file_close(EnemyFile* file) {
    // Closing gives the locks back.
    file->handle.reset();
}

EnemyFileError enemy_file_check(const EnemyFile* file) {
    const EnemyFileOs& os = enemy_file_os();
    EnemyFileFacts facts;
    const int error = os.path_facts(file->path.c_str(), &facts);
    if (error != 0) return open_error(EnemyFileOperation::open, error);
    if (!facts.regular()) return open_error(EnemyFileOperation::file_type, 0);
    EnemyFileError changed{ENEMY_FILE_CHANGED};
    if (enemy_identity_of(facts) != file->identity) {
        changed.change = EnemyFileChange::replaced;
        return changed;
    }
    // The file holds an unfinished save that the save puts back before it compares.
    if (file->recovery.outcome == EnemyRecoveryOutcome::waiting) return {};
    auto now = std::make_unique<std::array<uint8_t, ENEMY_FILE_BYTES>>();
    size_t count = 0;
    const int read = os.read_at(file->handle.get(), now->data(), now->size(), 0, &count);
    if (read != 0) return {ENEMY_FILE_DATA_ERROR, EnemyFileOperation::read, read};
    if (count == file->loaded_count && std::memcmp(now->data(), file->loaded.data(), count) == 0) return {};
    changed.change = EnemyFileChange::bytes_changed;
    return changed;
}
