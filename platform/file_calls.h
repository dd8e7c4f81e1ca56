// The system calls of the data file layer, behind one table of functions: the load, the save,
// the journal and the locks call nothing of the system but these, so that tests can make any
// one of them fail and a port to another system replaces one file (file_calls_posix.cpp, with
// file_calls_unix.cpp, which the page's memory file system shares; file_calls_windows.cpp;
// file_calls_web.cpp).
// Internal to the data file layer and its tests.
//
// Every call returns 0 or the system's error number (errno), never -1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class EnemyFileKind : uint8_t { regular, folder, symlink, other };

// What the system says about an open file or a name.
struct EnemyFileFacts {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    EnemyFileKind kind = EnemyFileKind::other;
    unsigned permissions = 0;  // the nine rwx bits
    uint32_t owner = 0;        // the owner's user id
    uint64_t links = 1;        // names the file has (hard links)

    bool regular() const { return kind == EnemyFileKind::regular; }
};

// The two lock bytes of a table, far beyond its data: "in use" is held by an editor from the
// load to its end, "save" while a save or a journal's putting back writes the table.
enum class EnemyLockByte { in_use, save };
enum class EnemyLockKind { unlock, shared, exclusive };
// Who holds a lock that stands in the way, as far as the system says.
struct EnemyLockHolder {
    long process = 0;        // its process number; -1 when the system does not name it, 0: none
    bool read_lock = false;  // a shared lock, which a handle open for reading only may take
};

struct EnemyFileOs {
    // Opens `path` without waiting (a FIFO or a device in its place must not hang the open)
    // and without becoming the controlling terminal, for reading and, with `update`, writing.
    // A regular file stays open, switched back to blocking I/O, with its facts; anything else
    // is closed again and gives 0 with *handle -1 and its facts.
    int (*open_table)(const char* path, bool update, int* handle, EnemyFileFacts* facts);
    int (*facts)(int handle, EnemyFileFacts* facts);
    // The facts of what `path` names, through symbolic links.
    int (*path_facts)(const char* path, EnemyFileFacts* facts);
    // The facts of the name itself: a symbolic link is not followed.
    int (*link_facts)(const char* path, EnemyFileFacts* facts);
    // Reads up to `size` bytes at `offset`; *got says how many there were (fewer at the end).
    int (*read_at)(int handle, void* data, size_t size, int64_t offset, size_t* got);
    // Writes all `size` bytes at `offset`, or fails (EFBIG at a file-size limit, ENOSPC, EIO).
    int (*write_at)(int handle, const void* data, size_t size, int64_t offset);
    int (*sync)(int handle);
    int (*truncate)(int handle, int64_t size);
    int (*close)(int handle);
    // Creates `path`, which must not exist yet, for writing.
    int (*create_new)(const char* path, unsigned permissions, int* handle);
    // Opens a journal for reading: never through a symbolic link in its place (ELOOP), never
    // waiting (a FIFO there must not hang the open). A regular file stays open with its facts;
    // anything else is closed again and gives 0 with *handle -1 and its facts.
    int (*open_journal)(const char* path, int* handle, EnemyFileFacts* facts);
    int (*remove)(const char* path);
    // Makes the folder's entries (a file created or removed in it) durable.
    int (*sync_folder)(const char* folder);
    // Creates the folder and the missing ones above it, private to the user.
    int (*make_folders)(const char* folder);
    // Takes or gives back a lock byte without waiting: EAGAIN when another process holds a
    // lock that stands in the way, which is then described in *holder.
    int (*lock)(int handle, EnemyLockByte byte, EnemyLockKind kind, EnemyLockHolder* holder);
    // Another process's lock on the byte that would stand in the way of an exclusive one (none:
    // process 0); works on a handle opened for reading only.
    int (*lock_holder)(int handle, EnemyLockByte byte, EnemyLockHolder* holder);
    // The user id the program acts as (the owner of what it creates).
    uint32_t (*user)();
    // The path that `path` leads to, every symbolic link on the way followed (realpath).
    int (*resolve)(const char* path, std::string* resolved);
};

// The real calls of this system.
extern const EnemyFileOs ENEMY_FILE_SYSTEM_CALLS;
// Uses `os` from now on; null goes back to the real calls.
void enemy_file_set_os(const EnemyFileOs* os);
const EnemyFileOs& enemy_file_os();

// The user's state folder for the journals that cannot lie beside their table:
// $XDG_STATE_HOME/vesk-edit, else ~/.local/state/vesk-edit; empty when neither is known.
std::string enemy_file_state_folder();

// While a save or a putting back writes, the signals that would end the program wait (they
// take effect when it is over), and SIGXFSZ is ignored, so that a file-size limit fails the
// write with EFBIG instead of killing the program part way. Nests.
void enemy_file_hold_signals();
void enemy_file_release_signals();

// Whether a lock call's error says that the file system has no byte-range locks at all (some
// network and FUSE file systems), rather than that a lock stands in the way.
bool enemy_file_locks_unsupported(int error);

// Waits `ms` milliseconds (between tries of a lock).
void enemy_file_pause_ms(int ms);
