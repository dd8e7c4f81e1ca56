// Shared by the load, the save, the journal and the locks of the data file layer; internal to
// it and its tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/enemy_file.h"
#include "platform/file_calls.h"

// ---- enemy_file_lock.cpp
// How long a load or a save waits for another process's save to end before it gives up.
inline constexpr int SAVE_LOCK_WAIT_MS = 3000;
// The save lock on `handle`, shared (to read) or exclusive (to write), and while it is held the
// signals that would end the program held back (enemy_file_hold_signals): both given back, the
// signals first, when the guard goes. The lock is tried until SAVE_LOCK_WAIT_MS have passed;
// when it cannot be taken, error() is EAGAIN (it stayed held) or the system's error, and the
// signals were never held. On a file system without locks it goes on without: error() is 0,
// the signals are held, and *unsupported says so.
class EnemySaveLockGuard {
public:
    EnemySaveLockGuard(int handle, EnemyLockKind kind, bool* unsupported);
    ~EnemySaveLockGuard();
    EnemySaveLockGuard(const EnemySaveLockGuard&) = delete;
    EnemySaveLockGuard& operator=(const EnemySaveLockGuard&) = delete;

    int error() const { return error_; }

private:
    int handle_;
    int error_;
};
// Takes the "in use" lock (on a handle open for writing) or, on a read-only one, only asks
// for its holder. The other editor's process number, -1 when it is held but the holder
// unknown, 0 when this process holds it or no one does.
long enemy_lock_in_use(int handle, bool writable);

// ---- enemy_file_journal.cpp: the journal's place, format, writing and removal
inline constexpr uint32_t JOURNAL_VERSION = 2;
inline constexpr size_t JOURNAL_HEADER_BYTES = 72;     // version 2's header
inline constexpr size_t JOURNAL_V1_HEADER_BYTES = 64;  // version 1's, still put back
inline constexpr size_t JOURNAL_MAX_BYTES = JOURNAL_HEADER_BYTES + ENEMY_FILE_BYTES;

std::string enemy_folder_of(const std::string& path);
// "<table>-journal" beside the table.
std::string enemy_journal_beside(const std::string& table_path);
// "<state folder>/<device>-<inode>.journal", both in hexadecimal; empty without a state folder.
std::string enemy_journal_in_state_folder(const EnemyFileIdentity& identity);

// The CRC-32 of zlib and PNG (reflected polynomial EDB88320h, all ones in and out): zlib's
// crc32 in the native builds, enemy_crc32_by_table in the web build.
uint32_t enemy_crc32(const uint8_t* data, size_t size);
// The same checksum from a table of 256 remainders, byte by byte, needing no library.
uint32_t enemy_crc32_by_table(const uint8_t* data, size_t size);

// What a journal says, when it is whole.
struct EnemyJournalHeader {
    uint32_t version = JOURNAL_VERSION;
    EnemyFileIdentity identity;
    int64_t table_size = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
    uint32_t new_table_crc = 0;  // version 2: of the table as the save writes it
    bool finished = false;       // version 2: marked once the new table was synced
};
// The journal file's bytes for `header.length` old bytes at offset 0 of a table, in the
// header's version, unfinished.
std::string enemy_journal_encode(const EnemyJournalHeader& header, const uint8_t* old_bytes);
// Whether `bytes` are a whole journal (magic, version, sizes and checksum right); its header
// and where its old bytes begin. The finish mark is outside the checksum: it is written alone.
bool enemy_journal_decode(const std::string& bytes, EnemyJournalHeader* header, size_t* data_at);
// Whether `bytes`, not whole, are the beginning of a journal of the table `identity` as a save
// writes it (magic, version, header size and identity as far as they go, no longer than a
// journal): a save cut short before it touched the table. An empty file counts, as a journal
// just created.
bool enemy_journal_is_torn_of(const std::string& bytes, const EnemyFileIdentity& identity);

// A journal being written by a save, kept open until it is finished or discarded.
struct EnemyJournal {
    std::string path;
    int handle = -1;
};
// Writes and syncs the journal of the table's `count` first bytes, `old_bytes`, before the
// table is touched, then syncs its folder: beside the table, else in the state folder. Line 15
// (journal or folder_sync) on failure, with no journal left behind.
EnemyFileError enemy_journal_write(const std::string& table_path, const EnemyFileFacts& table,
                                   const uint8_t* old_bytes, size_t count, const EnemyTable& new_table,
                                   EnemyJournal* journal);
// After the new table is synced: marks the journal finished (synced), closes and removes it.
struct EnemyJournalEnd {
    int mark_error = 0;    // the mark could not be written or synced
    int remove_error = 0;  // the journal is still there
};
EnemyJournalEnd enemy_journal_finish(EnemyJournal* journal);
// Closes and removes a journal whose save did not go on (the table as it was).
void enemy_journal_discard(EnemyJournal* journal);
// Removes the journal and syncs its folder; the errno of the removal, 0 when done. A folder
// sync that fails after the removal is not reported: the table is whole either way.
int enemy_journal_remove(const std::string& journal_path);

// ---- enemy_file_journal_check.cpp: whether a file at a journal's place may be acted on
enum class EnemyJournalVerdict : uint8_t {
    none,      // nothing there
    undo,      // a whole journal of an unfinished save of this table: put it back
    finished,  // a whole journal of this table's save that finished: remove it
    torn,      // the beginning of a journal of this table: remove it
    left,      // anything else: neither acted on nor removed
};
struct EnemyJournalFound {
    EnemyJournalVerdict verdict = EnemyJournalVerdict::none;
    EnemyJournalLeft left;  // with `left`: what it is
    int read_error = 0;     // it could not be looked at (not "not there", not "no access")
    EnemyJournalHeader header;
    std::string bytes;
    size_t data_at = 0;
};
// Looks at what lies at a journal's `path` for the table described by `table`, whose first
// bytes are now `table_now`: put back only a journal that can only have come from a save of
// this table (a regular file, not a link, owned by the table's owner or by this user, that no
// one else may write, with one name, its header fitting the table as it is found).
EnemyJournalFound enemy_journal_inspect(const std::string& path, bool in_state_folder,
                                        const EnemyFileFacts& table, const uint8_t* table_now,
                                        size_t table_count);

// ---- enemy_file_recovery.cpp
enum class EnemyRecoveryMode {
    put_back,   // the table is open for writing: journals are acted on
    look_only,  // read-only: nothing is written or removed
};
// The old bytes of a whole journal that a look-only recovery found waiting.
struct EnemyJournalUndo {
    EnemyJournalHeader header;
    std::string old_bytes;
};
// Looks for the table's journals (beside it and in the state folder) and acts on them: a whole
// one of an unfinished save of this table is put back through `handle` and removed; a finished
// or torn one removed. In look_only mode nothing is acted on: a journal that would be put back
// is the outcome `waiting`, its old bytes in *waiting. Pre: the caller holds the save lock
// exclusively (shared for look_only), or the file system has no locks.
EnemyRecovery enemy_journal_recover(const std::string& table_path, int handle, const EnemyFileFacts& table,
                                    EnemyRecoveryMode mode, EnemyJournalUndo* waiting = nullptr);

inline EnemyFileIdentity enemy_identity_of(const EnemyFileFacts& facts) {
    return {facts.device, facts.inode};
}
