// Shared by the load, the save, the journal and the locks of the data file layer; internal to
// it and its tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/enemy_file.h"
#include "app/enemy_file_os.h"

// ---- enemy_file_lock.cpp
// How long a load or a save waits for another process's save to end before it gives up.
inline constexpr int SAVE_LOCK_WAIT_MS = 3000;
// Takes the save lock, shared (to read) or exclusive (to write), trying until
// SAVE_LOCK_WAIT_MS have passed; 0, or EAGAIN when it stayed held, or the system's error.
int enemy_lock_save(int handle, EnemyLockKind kind);
void enemy_unlock_save(int handle);
// Takes the "in use" lock (on a handle open for writing) or, on a read-only one, only asks
// for its holder. The other editor's process number, -1 when it is held but the holder
// unknown, 0 when this process holds it or no one does.
long enemy_lock_in_use(int handle, bool writable);

// ---- enemy_file_journal.cpp
inline constexpr size_t JOURNAL_HEADER_BYTES = 64;

std::string enemy_folder_of(const std::string& path);
// "<table>-journal" beside the table.
std::string enemy_journal_beside(const std::string& table_path);
// "<state folder>/<device>-<inode>.journal", both in hexadecimal; empty without a state folder.
std::string enemy_journal_in_state_folder(const EnemyFileIdentity& identity);

// What a journal says, when it is whole.
struct EnemyJournalHeader {
    EnemyFileIdentity identity;
    int64_t table_size = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
};
// The journal file's bytes for `count` old bytes at offset 0 of a table.
std::string enemy_journal_encode(const EnemyJournalHeader& header, const uint8_t* old_bytes);
// Whether `bytes` are a whole journal (magic, version, sizes and checksum right); its header
// and where its old bytes begin.
bool enemy_journal_decode(const std::string& bytes, EnemyJournalHeader* header, size_t* data_at);

// Writes and syncs the journal of the table's `count` first bytes, `old_bytes`, then syncs its
// folder: beside the table, else in the state folder. Its path in *journal_path. Line 15
// (journal or folder_sync) on failure, with no journal left behind.
EnemyFileError enemy_journal_write(const std::string& table_path, const EnemyFileFacts& table,
                                   const uint8_t* old_bytes, size_t count, std::string* journal_path);
// Removes the journal and syncs its folder; the errno of the removal, 0 when done. A folder
// sync that fails after the removal is not reported: the table is whole either way.
int enemy_journal_remove(const std::string& journal_path);
// Looks for the table's journals (beside it and in the state folder) and acts on them: a whole
// one of this table is put back through `handle` (which must then be open for writing) and
// removed, a torn one removed. Pre: the caller holds the save lock exclusively, or shared when
// not `writable` (a whole journal then cannot be put back: line 10).
EnemyRecovery enemy_journal_recover(const std::string& table_path, int handle,
                                    const EnemyFileFacts& table, bool writable);

inline EnemyFileIdentity enemy_identity_of(const EnemyFileFacts& facts) {
    return {facts.device, facts.inode};
}
