// The operating system's side of the data file: what stdio does not say or do (whether a name is
// a regular file, which file an open stream is, its size, truncating and syncing it), and the
// open itself, which on Windows takes the name as UTF-16 so that any folder name works.
// One implementation per system: enemy_file_system_posix.cpp, enemy_file_system_windows.cpp.
#pragma once

#include <cstdint>
#include <cstdio>

// Which file an open stream is, and how big.
struct EnemyFileIdentity {
    uint64_t device = 0;  // st_dev; the volume's serial number on Windows
    uint64_t file = 0;    // st_ino; the file index on Windows
    int64_t size = 0;
    bool regular = false;  // a regular file: not a directory, FIFO, device or console
    bool same_file(const EnemyFileIdentity& other) const {
        return device == other.device && file == other.file;
    }
};

// fopen with a UTF-8 name.
FILE* enemy_file_system_open(const char* path, const char* mode);
// A new file under `path`, opened for writing in binary; null with errno EEXIST when the name is
// taken: an existing file is never opened over (fopen's "x", which not every C library has).
FILE* enemy_file_system_create(const char* path);

// False when something other than a regular file stands under `path` (a directory; a FIFO,
// whose open would block; a device). True when a regular file or nothing does.
bool enemy_file_system_may_open(const char* path);

// The stream's file; false (errno set) when the system does not say.
bool enemy_file_system_identify(FILE* file, EnemyFileIdentity* identity);

// The file's data to the disk (fsync; FlushFileBuffers on Windows). 0, or -1 with errno set.
int enemy_file_system_sync(FILE* file);

// Cuts the file to `size` bytes. 0, or -1 with errno set.
int enemy_file_system_truncate(FILE* file, int64_t size);
