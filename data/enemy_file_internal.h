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
// What became of a lock that was asked for.
struct EnemyLockTaken {
    int error = 0;             // 0 when it may go on; else EAGAIN (it stayed held) or the system's error
    bool unsupported = false;  // the file system has no locks: gone on without
    long passed_over = 0;      // gone on past a read lock of this process (-1: not named), which
                               // needs no write access and so is no program's of ours
};
// The save lock on `handle` (open for writing), and while it is held the signals that would end
// the program held back (enemy_file_hold_signals): both given back, the signals first, when the
// guard goes. The lock is exclusive, which needs write access; it is tried until
// SAVE_LOCK_WAIT_MS have passed while another process holds it so. A read lock in its way is
// passed over: a reader cannot keep a writer out. When it cannot be taken, result().error is
// EAGAIN or the system's error, and the signals were never held. On a file system without
// locks it goes on without: the signals are held, and result().unsupported says so.
class EnemySaveLockGuard {
public:
    explicit EnemySaveLockGuard(int handle);
    ~EnemySaveLockGuard();
    EnemySaveLockGuard(const EnemySaveLockGuard&) = delete;
    EnemySaveLockGuard& operator=(const EnemySaveLockGuard&) = delete;

    const EnemyLockTaken& result() const { return taken_; }
    // Whether the lock is held by this guard (not gone on without it).
    bool holds() const { return held_; }

private:
    int handle_;
    EnemyLockTaken taken_;
    bool held_ = false;
};
// Notes on `file` what a lock call found: no locks here, or another process's read lock passed over.
void enemy_lock_note(EnemyFile* file, const EnemyLockTaken& taken);
// Waits while another process holds the save lock of `handle` for writing (a live save), at most
// SAVE_LOCK_WAIT_MS; for an open that takes no lock. 0, or the system's error.
int enemy_lock_wait_for_saves(int handle, EnemyLockTaken* taken);
// Takes the "in use" lock (on a handle open for writing) or, on a read-only one, only asks
// for its holder. The other editor's process number, -1 when it is held but the holder
// unknown, 0 when this process holds it or no one does. A read lock on it is no editor's: it
// is passed over, and said in *taken.
long enemy_lock_in_use(int handle, bool writable, EnemyLockTaken* taken);

// ---- enemy_file_journal_format.cpp: the journal's format (enemy_file.h gives the layout)
inline constexpr uint32_t JOURNAL_VERSION = 3;
inline constexpr size_t JOURNAL_HEADER_BYTES = 72;     // versions 2 and 3
inline constexpr size_t JOURNAL_V1_HEADER_BYTES = 64;  // version 1's, still read
inline constexpr size_t JOURNAL_MAX_BYTES = JOURNAL_HEADER_BYTES + 2 * size_t{ENEMY_FILE_BYTES};

// The CRC-32 of zlib and PNG (reflected polynomial EDB88320h, all ones in and out), from a
// table of 256 remainders, byte by byte, needing no library (enemy_crc32.cpp; its tests check it
// against zlib's).
uint32_t enemy_crc32(const uint8_t* data, size_t size);

// The finish mark at offset 68 (versions 2 and 3), outside the checksum: written alone.
enum class EnemyJournalMark : uint8_t {
    none,      // the save was writing
    finished,  // "DONE": the new table was synced
    cut,       // "FAIL" (version 3): the save's own write of the table failed part way, and so
               // did putting the old bytes back: the table may change from new to old bytes at
               // any byte, not only where a kill or a power cut can leave it
};

// What a journal says, when it is whole.
struct EnemyJournalHeader {
    uint32_t version = JOURNAL_VERSION;
    EnemyFileIdentity identity;
    int64_t table_size = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
    uint32_t new_table_crc = 0;                      // from version 2: of the table as the save writes it
    EnemyJournalMark mark = EnemyJournalMark::none;  // from version 2
    bool finished() const { return mark == EnemyJournalMark::finished; }
};
// The header of this version's journal of a save over a table of `table_size` bytes that writes
// `new_table` (31,309 bytes) over it.
EnemyJournalHeader enemy_journal_header_for(const EnemyFileIdentity& identity, int64_t table_size,
                                            const uint8_t* new_table);
// The journal file's bytes for `header.length` old bytes at offset 0 of a table, in the
// header's version, unmarked; from version 3 followed by the 31,309 bytes of `new_table`
// (unused before).
std::string enemy_journal_encode(const EnemyJournalHeader& header, const uint8_t* old_bytes, const uint8_t* new_table);
// Whether `bytes` are a whole journal (magic, version, sizes and checksum right); its header
// and where its old bytes begin (the new table, from version 3, right after them).
bool enemy_journal_decode(const std::string& bytes, EnemyJournalHeader* header, size_t* data_at);
// Whether `bytes`, not whole, are the beginning of a journal of the table `identity` as a save
// writes it (magic, version, header size and identity as far as they go, no longer than a
// journal): a save cut short before it touched the table. An empty file counts, as a journal
// just created.
bool enemy_journal_is_torn_of(const std::string& bytes, const EnemyFileIdentity& identity);
// The mark's four bytes as a save writes them.
std::string enemy_journal_mark_bytes(EnemyJournalMark mark);
inline constexpr int64_t JOURNAL_MARK_AT = 68;

// ---- enemy_file_journal.cpp: the journal's places, writing and removal
std::string enemy_folder_of(const std::string& path);
// "<table>-journal" beside the table.
std::string enemy_journal_beside(const std::string& table_path);
// "<state folder>/<device>-<inode>.journal", both in hexadecimal; empty without a state folder.
std::string enemy_journal_in_state_folder(const EnemyFileIdentity& identity);

// Where the journals of a table lie: found for the file, not for the name it was opened by.
struct EnemyJournalPlaces {
    std::string beside;       // beside the file the name leads to (symbolic links followed)
    std::string beside_name;  // beside the name itself, where that differs: where a save through
                              // a symbolic link journalled before; looked in, never written
    std::string state;        // in the state folder, named by device and inode; may be empty
};
// The places for the table opened by `table_path`, whose open file is `table`. The name is
// followed to the file only while what it leads to is that file; else the name stands.
EnemyJournalPlaces enemy_journal_places(const std::string& table_path, const EnemyFileFacts& table);

// A journal being written by a save, kept open until it is finished or discarded.
struct EnemyJournal {
    std::string path;  // after a failure, where it was to be written (or the state folder)
    int handle = -1;
};
// Writes and syncs the journal of the table's `count` first bytes, `old_bytes`, and the new
// table before the table is touched, then syncs its folder: beside the table, else in the state
// folder (which is made only where the user's own, never in another user's folder). Line 15
// (journal, state_folder or folder_sync) on failure, with no journal left behind.
EnemyFileError enemy_journal_write(const EnemyJournalPlaces& places, const EnemyFileFacts& table,
                                   const uint8_t* old_bytes, size_t count, const EnemyTable& new_table,
                                   EnemyJournal* journal);
// After the new table is synced: marks the journal finished (synced), closes and removes it.
struct EnemyJournalEnd {
    int mark_error = 0;    // the mark could not be written or synced
    int remove_error = 0;  // the journal is still there
};
EnemyJournalEnd enemy_journal_finish(EnemyJournal* journal);
// After the table's write failed part way and putting the old bytes back failed too: marks the
// journal `cut` (synced) and closes it, leaving it for the next open.
void enemy_journal_keep_cut(EnemyJournal* journal);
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
// one else may write, with one name, its header fitting the table as it is found), and only
// while the table holds nothing but what that save found there or was writing.
EnemyJournalFound enemy_journal_inspect(const std::string& path, bool in_state_folder, const EnemyFileFacts& table,
                                        const uint8_t* table_now, size_t table_count);
// Whether the table's first bytes `now` (`count` of them) hold, at every place, what the save of
// the whole journal `journal` found there or was writing: block by block of 512 bytes, the
// most that a kill or a power cut can leave torn, or byte by byte after a save that marked its
// own write cut. A journal without the new table (before version 3) is held only by a table
// that still holds every old byte. Pre: the journal is whole and fits the table.
bool enemy_journal_held_by(const std::string& journal, const EnemyJournalHeader& header, size_t data_at,
                           const uint8_t* now, size_t count);
inline constexpr size_t JOURNAL_BLOCK_BYTES = 512;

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
// The table's first bytes as they were when its journals were judged.
struct EnemyTableNow {
    EnemyFileFacts facts;
    std::array<uint8_t, ENEMY_FILE_BYTES> bytes{};
    size_t count = 0;
};
// Looks for the table's journals (enemy_journal_places) and acts on them: a whole one of an
// unfinished save of this table is put back through `handle` and removed; a finished or torn
// one removed. In look_only mode nothing is acted on: a journal that would be put back is the
// outcome `waiting`, its old bytes in *waiting. `now` holds the table's facts on the way in; it
// is read first, judged against, and read again after a putting back. Pre: the caller holds
// the save lock (for look_only: no live save was seen), or went on without.
EnemyRecovery enemy_journal_recover(const std::string& table_path, int handle, EnemyTableNow* now,
                                    EnemyRecoveryMode mode, EnemyJournalUndo* waiting = nullptr);

inline EnemyFileIdentity enemy_identity_of(const EnemyFileFacts& facts) { return {facts.device, facts.inode}; }
