// vesk-table's one way to a table file: loading it by path with the editor's refusals, and
// writing an import's changes back. Everything that opens, reads or writes a table is here.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/enemy_file.h"

// A table as read: its first 31,309 bytes, and what identifies the file they came from.
struct TableFile {
    std::string path;
    EnemyTable table{};
    uint64_t size = 0;           // of the whole file, when it was read
    dev_t device = 0;
    ino_t inode = 0;
    std::vector<uint8_t> tail;   // the bytes after the table, read only when asked for
};

// What a load or a save came to: ENEMY_FILE_OK, or the editor's error number with the error
// line to show (without the program's name) and the exit status the editor ends with.
// TABLE_FILE_CHANGED is the tool's own: the file is no longer the one that was read.
inline constexpr int TABLE_FILE_CHANGED = -1;
struct TableStatus {
    int error = ENEMY_FILE_OK;
    std::string message;
};
// 0 when ok; 1 after error 10, 6 after error 15 (as the editor); 2 for TABLE_FILE_CHANGED.
int table_status_exit(const TableStatus& status);

// Reads the table at `path`. Error 10 when it cannot be opened or is not a regular file
// (opened without blocking, so a FIFO never hangs), error 15 when it holds fewer than 31,309
// bytes. With `with_tail` the bytes after the table are read as well.
TableStatus table_file_load(const std::string& path, TableFile* file, bool with_tail = false);

// Writes `table` over the loaded file's first 31,309 bytes in place, only over the same file
// (device and inode) and only while it still holds the bytes that were read; the bytes after
// the table are never touched. Unchanged fields go back as the same bytes.
//
// This is the place where the editor's journalled save takes over: until it does, the write is
// a careful in-place write of the whole table (checked write, fsync and close, the old bytes
// put back after a failed write) with the usual terminating signals held back while it runs.
TableStatus table_file_save(const TableFile& loaded, const EnemyTable& table);
