// The save: the table written in place over the first 31,309 bytes of the file that was
// loaded, through a rollback journal, so that a kill, a crash or a power cut at any moment
// leaves the whole old table or the whole new one (enemy_file.h describes the journal).
//
// The steps, each checked:
//   1. the name is opened again for writing, and must still be the loaded file (same device
//      and inode), or, when the user said so, whatever file it names now;
//   2. the save lock, then the signals held (they take effect once the save is over);
//   3. a journal left by a save that died is put back first;
//   4. the file's current bytes are read, and must be those loaded (checked mode);
//   5. the journal of those bytes and of the new table is written and synced, and its folder
//      synced (beside the file the name leads to, else in the state folder);
//   6. the table is written and synced: from here on the new table is in;
//   7. the journal is marked finished, then removed.
// A failure in 6 puts the old bytes back from memory (and the journal stays, marked "cut",
// should even that fail); a failure before 6 has not touched the table. A failure in 7 fails nothing: the
// table is saved, and a journal that stays is marked finished (or, should even the mark fail,
// known finished by the new table's checksum), so that no open puts it back.
#include <cerrno>
#include <cstring>
#include <memory>

#include "data/enemy_file_internal.h"

namespace {

EnemyFileError changed(EnemyFileChange change) {
    EnemyFileError error{ENEMY_FILE_CHANGED};
    error.change = change;
    return error;
}

EnemyFileError data_error(EnemyFileOperation operation, int system_error, bool unchanged = true) {
    EnemyFileError error{ENEMY_FILE_DATA_ERROR, operation, system_error};
    error.file_unchanged = unchanged;
    return error;
}

// What the table held before the save touched it.
struct OldTable {
    std::array<uint8_t, ENEMY_FILE_BYTES> bytes{};
    size_t count = 0;
};

// Puts the old bytes back after a failed write or sync; true when the table is as it was.
bool put_back(int handle, const OldTable& old, const EnemyFileFacts& before) {
    const EnemyFileOs& os = enemy_file_os();
    int error = os.write_at(handle, old.bytes.data(), old.count, 0);
    if (error == 0 && before.size < ENEMY_FILE_BYTES) error = os.truncate(handle, before.size);
    if (error == 0) error = os.sync(handle);
    return error == 0;
}

// Steps 6 and 7. Pre: the journal of `old` is on the disk.
EnemyFileError write_table(EnemyFile* file, int handle, const EnemyTable* table, const OldTable& old,
                           const EnemyFileFacts& before, EnemyJournal* journal) {
    const EnemyFileOs& os = enemy_file_os();
    EnemyFileOperation operation = EnemyFileOperation::write;
    int error = os.write_at(handle, table->data(), ENEMY_FILE_BYTES, 0);
    if (error == 0) {
        operation = EnemyFileOperation::sync;
        error = os.sync(handle);
    }
    if (error != 0) {
        // The journal stays when the old bytes cannot be put back: the next open does it.
        const bool restored = put_back(handle, old, before);
        if (restored)
            enemy_journal_discard(journal);
        else
            enemy_journal_keep_cut(journal);
        return data_error(operation, error, restored);
    }
    std::memcpy(file->loaded.data(), table->data(), ENEMY_FILE_BYTES);
    file->loaded_count = ENEMY_FILE_BYTES;
    const EnemyJournalEnd end = enemy_journal_finish(journal);
    if (end.remove_error != 0)
        file->kept_journal = {journal->path, EnemyJournalLeftReason::not_removed, end.remove_error};
    return {};
}

// Steps 3 to 7. Pre: the save lock is held on `handle`, which is open for writing.
EnemyFileError save_locked(EnemyFile* file, int handle, const EnemyTable* table, EnemySaveMode mode) {
    const EnemyFileOs& os = enemy_file_os();
    auto now = std::make_unique<EnemyTableNow>();
    int error = os.facts(handle, &now->facts);
    if (error != 0) return data_error(EnemyFileOperation::stat, error);
    const EnemyRecovery recovery = enemy_journal_recover(file->path, handle, now.get(), EnemyRecoveryMode::put_back);
    if (recovery.error.failed()) {
        file->failed_journal = recovery.journal;
        return recovery.error;
    }
    const EnemyFileFacts facts = now->facts;

    auto old = std::make_unique<OldTable>();
    error = os.read_at(handle, old->bytes.data(), old->bytes.size(), 0, &old->count);
    if (error != 0) return data_error(EnemyFileOperation::read, error);
    if (mode == EnemySaveMode::checked &&
        (old->count != file->loaded_count || std::memcmp(old->bytes.data(), file->loaded.data(), old->count) != 0))
        return changed(EnemyFileChange::bytes_changed);

    EnemyJournal journal;
    const EnemyFileError journalled = enemy_journal_write(enemy_journal_places(file->path, facts), facts,
                                                          old->bytes.data(), old->count, *table, &journal);
    if (journalled.failed()) {
        file->failed_journal = journal.path;
        return journalled;
    }
    return write_table(file, handle, table, *old, facts, &journal);
}

// Step 2 around the rest.
EnemyFileError save_through(EnemyFile* file, int handle, const EnemyTable* table, EnemySaveMode mode) {
    const EnemySaveLockGuard locked(handle);
    if (locked.result().error != 0) return {ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::lock, locked.result().error};
    enemy_lock_note(file, locked.result());
    return save_locked(file, handle, table, mode);
}

// The EnemyFile takes the handle just opened on its file (or, after an overwrite, on the file
// its name names now). Closing the old handle gives this process's locks on the file back,
// so the "in use" lock is taken again at once.
void adopt(EnemyFile* file, int handle, const EnemyFileFacts& facts) {
    file->handle.reset(handle);
    file->writable = true;
    file->not_writable_reason = 0;
    file->identity = enemy_identity_of(facts);
    EnemyLockTaken in_use;
    file->in_use_by = enemy_lock_in_use(handle, true, &in_use);
    enemy_lock_note(file, in_use);
}

}  // namespace

EnemyFileError enemy_file_save(EnemyFile* file, const EnemyTable* table, EnemySaveMode mode) {
    const EnemyFileOs& os = enemy_file_os();
    file->kept_journal = {};
    file->failed_journal.clear();
    // Step 1: opened again by name, so that a table made read-only since the load, deleted or
    // replaced is found out, and never created.
    int handle = -1;
    EnemyFileFacts facts;
    const int opened = os.open_table(file->path.c_str(), true, &handle, &facts);
    if (opened != 0) return {ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::open, opened};
    if (handle < 0) return {ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::file_type, 0};
    const bool same = enemy_identity_of(facts) == file->identity;
    if (!same && mode == EnemySaveMode::checked) {
        os.close(handle);
        return changed(EnemyFileChange::replaced);
    }
    if (same) adopt(file, handle, facts);
    const EnemyFileError result = save_through(file, handle, table, mode);
    if (!same) {
        if (result.failed())
            os.close(handle);
        else
            adopt(file, handle, facts);
    }
    if (!result.failed() && os.facts(file->handle.get(), &facts) == 0) file->size = facts.size;
    return result;
}
