// The data file layer: the monster table VENEMY.DAT, its records' fields, its load and its
// save. It reports what went wrong as a value and never prints (the editor shows the error
// lines), so tools use it without the screen.
//
// The file: 131 records of 239 bytes from offset 0, numbers little-endian. The record's fields
// (data/enemy_fields.h, one table that everything iterates):
//
//   offset  width  field
//   0       1+60   name (length byte, characters)
//   61      4      strength
//   65      4      gold
//   69      1+60   weapon
//   130     4      experience
//   134     4      hit_points
//   138     1+100  death_saying
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/enemy_fields.h"

inline constexpr int ENEMY_RECORD_COUNT = 131;
inline constexpr int ENEMY_FILE_BYTES = ENEMY_RECORD_COUNT * ENEMY_RECORD_SIZE;  // 31,309
inline constexpr int LEVEL_COUNT = 12;
inline constexpr int MONSTERS_PER_LEVEL = 11;
inline constexpr const char* ENEMY_FILE_NAME = "VENEMY.DAT";

// The error line a failed load or save calls for: open (10) or incomplete data (15); and the
// save's refusal to write a file that is no longer what was loaded (not an error line: the
// editor asks what to do).
inline constexpr int ENEMY_FILE_OK = 0;
inline constexpr int ENEMY_FILE_OPEN_ERROR = 10;  // cannot be opened (missing, no access, not a file)
inline constexpr int ENEMY_FILE_DATA_ERROR = 15;  // not all 131 records read or written
inline constexpr int ENEMY_FILE_CHANGED = 20;     // changed or replaced since the load: not written

// The call of a load or a save that failed.
enum class EnemyFileOperation : uint8_t {
    none,       // nothing failed
    open,       // the open of the table, by its name
    file_type,  // the name stands for something other than a regular file
    stat,       // fstat of the open file (GetFileInformationByHandle on Windows)
    read,
    write,
    sync,            // fsync (FlushFileBuffers on Windows)
    lock,            // the save lock: another process kept saving the table (EAGAIN), or the lock
                     // call itself failed (any other error)
    journal,         // creating, writing, syncing or removing the journal
    folder_sync,     // making the journal's creation or removal durable
    restore,         // putting the old bytes back from a journal
    journal_read,    // looking at what lies at a journal's place (too many open files, EIO)
    journal_remove,  // removing an earlier save's journal once it was acted on
    // The journal could not lie beside the table, nor in the state folder:
    state_folder,          // making the folder, or writing the journal in it, failed
    state_folder_foreign,  // it would be made in another user's folder (a HOME kept through su)
    state_folder_unsafe,   // it is not the user's own, or others may write it
};

// The exit statuses of a failed load or save, for every program: error 10, error 15.
inline constexpr int ENEMY_FILE_EXIT_OPEN = 1;
inline constexpr int ENEMY_FILE_EXIT_INCOMPLETE = 6;

// How the file found at the save differs from the one loaded.
enum class EnemyFileChange : uint8_t {
    none,
    bytes_changed,  // the same file, but its first 31,309 bytes are not those loaded
    replaced,       // the name now stands for another file (renamed over, symlink swapped)
};

// What went wrong in a load or a save. The data file layer prints nothing: its caller shows
// the error line and may name the system's reason.
struct EnemyFileError {
    // ENEMY_FILE_OK, ENEMY_FILE_OPEN_ERROR, ENEMY_FILE_DATA_ERROR or ENEMY_FILE_CHANGED.
    int line = ENEMY_FILE_OK;
    EnemyFileOperation operation = EnemyFileOperation::none;
    // The errno of the failed call; 0 when the system reported nothing (a file shorter than the
    // table, a name that is not a regular file, a change).
    int system_error = 0;
    EnemyFileChange change = EnemyFileChange::none;  // with ENEMY_FILE_CHANGED
    // The file holds exactly what it held before the call. False only when a save's failure
    // left the table part written and even the putting back failed: its journal stays, and the
    // next load (or the next save) puts the old bytes back.
    bool file_unchanged = true;

    bool failed() const { return line != ENEMY_FILE_OK; }
    bool operator==(const EnemyFileError&) const = default;
};

// The record is its file image, byte for byte.
struct EnemyRecord {
    std::array<uint8_t, ENEMY_RECORD_SIZE> bytes{};
};
static_assert(sizeof(EnemyRecord) == ENEMY_RECORD_SIZE);

using EnemyTable = std::array<EnemyRecord, ENEMY_RECORD_COUNT>;
static_assert(sizeof(EnemyTable) == ENEMY_FILE_BYTES);

// A text's layout, from its row of ENEMY_FIELDS.
struct EnemyTextLayout {
    int offset;    // of the length byte
    int capacity;  // of the character area
    int limit;     // characters shown and edited
};
constexpr EnemyTextLayout enemy_text_layout(EnemyTextField field) {
    const EnemyField& f = enemy_field(field);
    return {f.offset, f.capacity(), f.limit};
}
constexpr int enemy_number_offset(EnemyNumberField field) { return enemy_field(field).offset; }

constexpr int enemy_file_record_index(int level, int monster) { return level * MONSTERS_PER_LEVEL + monster; }

uint8_t enemy_text_length(const EnemyRecord& record, EnemyTextField field);
// The text's bytes as stored: as many as its length byte says, as far as the field's character
// area reaches (a length byte past the area does not reach into the next field).
std::string_view enemy_text_bytes(const EnemyRecord& record, EnemyTextField field);
// The text as the screen and the fields use it: its first min(length, limit) characters,
// NUL-terminated, copied into `out` (room for limit + 1 bytes). Never reads past the field's
// character area, whatever its length byte says.
void enemy_text_copy(const EnemyRecord& record, EnemyTextField field, char* out);
int32_t enemy_number(const EnemyRecord& record, EnemyNumberField field);

// A NUL right after every text no longer than its limit; longer texts are left as they are,
// so that the save writes every byte their length covers unaltered.
void enemy_file_terminate_texts(EnemyTable* table);
// Copies the string (at most `limit` characters of it) into the area with its NUL and sets the
// length byte; the area's bytes after the NUL keep what they held.
void enemy_file_store_text(EnemyRecord* record, EnemyTextField field, const char* text);
void enemy_file_store_number(EnemyRecord* record, EnemyNumberField field, int32_t value);

// ---- the file: load, journal, locks, save -------------------------------------------------
//
// A table is loaded from a path (ENEMY_FILE_NAME in the current folder unless told otherwise)
// into an EnemyFile, which keeps what the save needs to write only over the file it read and
// only while that still holds what was read: the file's identity (device and inode), its bytes
// as loaded, and an open handle holding the "in use" lock until enemy_file_close.
//
// A save is crash-safe in place. Before the table is touched, the bytes it will overwrite and
// the new table go to a rollback journal, written and synced (its folder too); then the table
// is written and synced through the handle opened on the loaded file; then the journal is
// marked finished, and removed. Whoever opens the table for writing next and finds the journal
// of an unfinished save puts the old bytes back first; a finished one, or one that is not whole
// (the table was never touched then), is removed. So after a kill, a crash or a power cut at
// any moment, the table holds the whole old table or the whole new one.
//
// A journal belongs to the file, not to the name: it lies beside the file that the name leads
// to through symbolic links, named by the file's device and inode, and it is put back only
// while the table holds, at every place, what its save found there or was writing (each block
// of 512 bytes wholly one or the other: what a kill or a power cut can leave). A table that a
// later save changed (through a hard link, which finds no journal beside another name, or
// while someone moved the journal away) is never rolled back: its stale journal is left and
// said (changed_since).
//
// A journal is outside input: anyone who may write the table's folder may put a file there.
// One is acted on only when it can only have come from a save of this table: a regular file,
// not reached through a symbolic link, owned by the table's owner or by the user running the
// program, that no one else may write, with a single name, whole, of this table's device and
// inode, its sizes fitting the table as found, the table holding its bytes as above. Anything
// else at a journal's place is left as it is, neither acted on nor removed, and said
// (EnemyRecovery::left); the save then journals in the state folder. A read-only open acts on
// nothing.
//
// The journal: "<table>-journal" beside the table (the file a symbolic link leads to) or, where
// it cannot be created there (a read-only folder, something else in its place), "<state
// folder>/<device>-<inode>.journal" (enemy_file_state_folder: $XDG_STATE_HOME/vesk-edit, else
// ~/.local/state/vesk-edit, a folder private to the user, never made in another user's
// folder). These places are looked in, and beside the name itself where a symbolic link was
// followed (where earlier versions journalled). Its format, all numbers little-endian:
//
//   offset  width  field
//   0       8      magic "VESKJRNL"
//   8       4      version, 3 (2 had no new table at the end; 1 had a 64-byte header without
//                  the fields at 64 and 68)
//   12      4      header size, 72
//   16      8      the table's device
//   24      8      the table's inode
//   32      8      the table's size before the save
//   40      8      offset of the saved bytes in the table (0)
//   48      8      length L of the saved bytes: the table's size, at most 31,309
//   56      4      CRC-32 of the whole journal (this field and the mark as zero)
//   60      4      zero
//   64      4      CRC-32 of the 31,309 bytes the save writes
//   68      4      mark: zero while the save writes, "DONE" once the new table is synced,
//                  "FAIL" when the save's write failed part way and putting back failed too
//                  (the table may then turn from new to old at any byte, not only a block's)
//   72      L      the saved bytes: what the table held there before the save
//   72+L    31309  the new table: what the save writes
//
// A journal whose table already holds the new table is finished too (the save was stopped
// between the table's sync and the mark): the new table is kept. A journal of version 1 or 2
// is put back only over a table that still holds its old bytes, and is finished by its mark or
// by the CRC at 64; over any other table it is left (earlier_version): without the new table
// it cannot tell a torn table from a later save's.
//
// Locks: advisory byte-range locks on two bytes at 1 GiB, beyond any table, always taken
// exclusively, which needs the table open for writing. An editor holds "in use" from the load
// to its end, so that a second one learns the first one's process number; "save" is held while
// a table is written, and while one is loaded for editing, so that no one puts back a table
// that a live process is saving. A read-only open takes no lock: it waits while another process
// holds "save", then makes sure that the table it read is the one it judged the journals by.
// A read lock in the way needs only read access, so it is no program's of ours: it is passed
// over and said (EnemyFile::read_lock_by); on Windows only a shared one can be told apart so.
// POSIX drops a process's locks on a file at any close of any of its handles on that file:
// while an EnemyFile is open, the program opens the table through this layer only. On a file
// system without locks the layer goes on without them (EnemyFile::locks_unsupported).

// The file a table was loaded from.
struct EnemyFileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const EnemyFileIdentity&) const = default;
};

// What the recovery at an open found.
enum class EnemyRecoveryOutcome : uint8_t {
    nothing,           // no journal of the table was acted on
    restored,          // an unfinished save's journal: the old bytes put back, the journal removed
    waiting,           // such a journal, but the open was read-only: not put back; the bytes
                       // loaded are the old ones from it, the table as it will be put back
    finished_removed,  // the journal of a save that finished (its removal had failed): removed
    torn_removed,      // a journal written only in part (the table was never touched): removed
};

// A file at a journal's place that was neither acted on nor removed, and why.
enum class EnemyJournalLeftReason : uint8_t {
    symlink,  // a symbolic link (never followed)
    folder,
    not_regular,       // a FIFO, a device, a socket
    unreadable,        // this user may not read it
    other_owner,       // owned by someone other than the table's owner and this user
    others_may_write,  // group or others may write it
    linked,            // it has more than one name
    not_a_journal,     // a regular file, but not what a save writes
    another_file,      // a journal of another file (the table was replaced since)
    inconsistent,      // its sizes do not fit the table as it is now
    unsafe_folder,     // the state folder is not the user's own, or others may write it
    not_removed,       // a finished save's journal whose removal failed (inert: it is marked)
    changed_since,     // the table holds bytes that its save neither found nor wrote: a later
                       // save changed it (through another name, or while the journal was away)
    earlier_version,   // a journal of an earlier version, which holds no new table, over a table
                       // that no longer holds its old bytes: a later save cannot be told from a torn one
};
struct EnemyJournalLeft {
    std::string path;  // empty: none
    EnemyJournalLeftReason reason = EnemyJournalLeftReason::not_a_journal;
    int system_error = 0;  // with unreadable and not_removed
    uint32_t owner = 0;    // with other_owner
};
// "a symbolic link, not a journal", "a file of another user (user id 1001), not put back",
// ...: what was found, in words, for a line that names its path first.
std::string enemy_journal_left_words(const EnemyJournalLeft& left);

struct EnemyRecovery {
    EnemyRecoveryOutcome outcome = EnemyRecoveryOutcome::nothing;
    std::string journal;                 // the journal's path, when one was acted on (or is waiting)
    std::vector<EnemyJournalLeft> left;  // what lies at a journal's place and was let be
    EnemyFileError error;                // a journal that could not be looked at, put back or removed: line 10
};

// An open handle of the data file layer's system calls, closed through them (their close, so
// that a test's stand-in calls see it) when it is dropped or replaced. Move-only: the one
// owner closes it, once.
class EnemyFileHandle {
public:
    EnemyFileHandle() = default;
    explicit EnemyFileHandle(int handle) : handle_(handle) {}
    ~EnemyFileHandle() { reset(); }
    EnemyFileHandle(EnemyFileHandle&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}
    EnemyFileHandle& operator=(EnemyFileHandle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.handle_, -1));
        return *this;
    }
    EnemyFileHandle(const EnemyFileHandle&) = delete;
    EnemyFileHandle& operator=(const EnemyFileHandle&) = delete;

    int get() const { return handle_; }  // -1 when none is held
    bool is_open() const { return handle_ >= 0; }
    // Closes the handle held, if any, and holds `handle` from now on.
    void reset(int handle = -1) noexcept;

private:
    int handle_ = -1;
};

// A loaded table file. Move-only: it owns the open handle, closed when the file goes.
struct EnemyFile {
    std::string path;
    EnemyFileHandle handle;
    EnemyFileIdentity identity;
    int64_t size = 0;                // at the load
    bool writable = false;           // could be opened for writing at the load
    int not_writable_reason = 0;     // else the errno of that open (EACCES, EROFS, ...)
    long in_use_by = 0;              // process number of another editor holding the table (-1: unknown)
    bool locks_unsupported = false;  // the file system has no locks: no editor learns of another
    // A process holding a read lock on the table's lock bytes, passed over: it needs no write
    // access, so it is no editor's (-1: a process the system does not name; 0: none).
    long read_lock_by = 0;
    EnemyRecovery recovery;  // what the open's recovery did
    // After a save that succeeded: its journal, when it could not be removed (not_removed).
    EnemyJournalLeft kept_journal;
    // After a save that failed: the journal (or the state folder) its failure was about, for
    // enemy_file_describe_failure; empty when none.
    std::string failed_journal;
    // The table's bytes as loaded, then as last saved: the save writes only while the file
    // still holds them.
    std::array<uint8_t, ENEMY_FILE_BYTES> loaded{};
    size_t loaded_count = 0;  // fewer than the table when the file is short
    int read_error = 0;       // errno of a failed read

    EnemyFile() = default;
    EnemyFile(EnemyFile&&) noexcept = default;
    EnemyFile& operator=(EnemyFile&&) noexcept = default;
    EnemyFile(const EnemyFile&) = delete;
    EnemyFile& operator=(const EnemyFile&) = delete;
};

// What an open is for.
enum class EnemyOpenMode {
    edit,  // to write the table later: opened for writing when the system allows, and then a
           // journal of an unfinished save is put back
    read,  // to read it only: opened for reading, nothing written or removed (a journal that
           // waits to be put back is said, and its old bytes are what is loaded)
};

// Opens the table at `path`: looks for its journals (and, for editing, acts on them), reads its
// first 31,309 bytes, takes the "in use" lock (or learns who holds it) and keeps the handle
// open. For editing it is opened for reading and writing when the system allows, else for
// reading only (EnemyFile::writable) and then acts on no journal either. Never blocks on a
// FIFO or a device: it is opened without waiting and refused as not a regular file. Line 10
// when the file cannot be opened (missing, no access, not a regular file, a journal that cannot
// be looked at, put back or removed); a short file is reported by enemy_file_read_table.
EnemyFileError enemy_file_open(const std::string& path, EnemyFile* file, EnemyOpenMode mode = EnemyOpenMode::edit);
EnemyFileError enemy_file_open(EnemyFile* file);  // ENEMY_FILE_NAME in the current folder
// The table as read by the open. Line 15 when fewer than 131 records arrived (table then
// holds what there was); the bytes after the table are never read. Pre: the open succeeded.
EnemyFileError enemy_file_read_table(const EnemyFile* file, EnemyTable* table);
// The bytes after the table, read through the open handle: none for a file no longer than the
// table, fewer than at the open for a file that shrank since. 0 or the system's error.
int enemy_file_read_after_table(const EnemyFile* file, std::vector<uint8_t>* tail);
// Gives the lock back and closes the handle. Idempotent.
void enemy_file_close(EnemyFile* file);

// Whether the file at the path still is the one loaded, holding the bytes loaded: ENEMY_FILE_OK,
// ENEMY_FILE_CHANGED with the change, or line 10 when the name names nothing regular now. A
// table loaded through a waiting journal is not compared (the save puts the journal back first
// and compares then). Writes nothing; the save checks again.
EnemyFileError enemy_file_check(const EnemyFile* file);

enum class EnemySaveMode {
    checked,    // write only the loaded file, and only while it holds the bytes loaded
    overwrite,  // write what the path names now, whatever it holds (the user said so)
};

// Writes the table over the first 31,309 bytes of the file at the path, in place and through
// the journal (above): never created or truncated; owner, permissions, links and the bytes
// after the table stay. The name is opened again (a table made read-only since the load is
// not written) and must be the loaded file, or, in the checked mode, the result is
// ENEMY_FILE_CHANGED (replaced, or bytes changed) and nothing is written. Line 10 when the
// file cannot be opened for writing (gone, read-only, not a regular file) or its save lock
// stays held; line 15 when the journal or the table could not be written whole or synced;
// in every failure the table keeps its old bytes (file_unchanged) unless even putting them
// back failed, and then its journal restores them at the next open. Signals that would end
// the program wait until the save is over; SIGXFSZ fails the write (EFBIG) instead of killing.
// On success the file's loaded bytes become the table, and after an overwrite of another file
// the EnemyFile refers to that file; a journal that could not be removed is then in
// EnemyFile::kept_journal (the table is saved: the journal is marked finished, and the next
// open removes it).
EnemyFileError enemy_file_save(EnemyFile* file, const EnemyTable* table, EnemySaveMode mode = EnemySaveMode::checked);

// ---- what to tell the user ------------------------------------------------------------------

// What an open found that its user should hear of, a line each, "PATH: what" without the
// program's name, PATH made printable (printable_ascii): a save undone or waiting to be, a finished or torn journal
// removed, each file at a journal's place left alone, a file system without locks. Pre: the open got as far as its
// recovery.
std::vector<std::string> enemy_file_open_notes(const EnemyFile& file);
// After a save that succeeded: the line about its journal that could not be removed, else "".
std::string enemy_file_save_note(const EnemyFile& file);

// Whether a failure came at the start (the load) or at a save: the same call says different
// things (an open that fails at the save failed to open for writing).
enum class EnemyFailureWhen { load, save };
// A failure in words, which each program only puts together its own way.
struct EnemyFailureWords {
    std::string step;    // what failed ("the journal could not be written"); empty when the
                         // reason says it all (the open at the start, a short file)
    std::string reason;  // the system's reason, or what was found ("not a regular file"); empty
                         // for a short file, whose size only the caller knows
    std::string state;   // after a failed save: what the table holds now; else empty
};
// Pre: error.failed(). `journal` is the journal the failure was about, when there was one
// (EnemyRecovery::journal): it is named, printable.
EnemyFailureWords enemy_file_describe_failure(const EnemyFileError& error, EnemyFailureWhen when,
                                              const std::string& journal = "");
// "step: reason", or whichever of them there is.
std::string enemy_failure_text(const EnemyFailureWords& words);
// The words of the error line: "Unable to Open VESK Enemy Data File" (error 10), "File Read
// Error, ..." or "File Write Error, ..." (error 15). Pre: error.failed().
const char* enemy_file_error_line_words(const EnemyFileError& error, EnemyFailureWhen when);
// The exit status a program ends with after the failure: ENEMY_FILE_EXIT_OPEN for error 10,
// ENEMY_FILE_EXIT_INCOMPLETE for error 15, `otherwise` for a file changed since it was loaded.
int enemy_file_exit_status(const EnemyFileError& error, int otherwise);
