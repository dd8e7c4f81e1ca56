// vesk-table's one way to a table file: the data file layer's open, read and save
// (data/enemy_file.h), which put back a save that a kill interrupted, learn whether an editor
// holds the table, and write an import through the editor's journalled save. What this file
// adds is the tool's side of them: their errors as the tool's messages and exit statuses, the
// notes on what the open found, the bytes after the table (for diff), and the import's
// refusal of a table that an editor holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/enemy_file.h"

// A table as read. `file` stays open (with its "in use" lock, when it got it) from the load to
// the end of the command; the import's save writes through it.
struct TableFile {
    EnemyFile file;
    EnemyTable table{};         // the file's first 31,309 bytes
    uint64_t size = 0;          // of the whole file, when it was read
    std::vector<uint8_t> tail;  // the bytes after the table, read only when asked for
    bool streamed = false;      // read whole from a pipe or standard input: no file stays open
};

// What a load or a save came to: ENEMY_FILE_OK; the editor's error 10 or 15; ENEMY_FILE_CHANGED
// (the file is no longer the one that was read); or the tool's own TABLE_FILE_IN_USE (an
// editor holds the table). With the message to show, without the program's name.
inline constexpr int TABLE_FILE_IN_USE = -2;
// The exit status of every trouble that is not the editor's error 10 or 15.
inline constexpr int TABLE_EXIT_TROUBLE = 2;
struct TableStatus {
    int error = ENEMY_FILE_OK;
    std::string message;
};
// 0 when ok; 1 after error 10, 6 after error 15 (as the editor); 2 for a table changed since
// it was read or in use by an editor.
int table_status_exit(const TableStatus& status);

// Opens and reads the table at `path`, for reading only (a journal of an interrupted save is
// then not put back, and the table read as putting it back will make it) or to write it later.
// Error 10 when it cannot be opened, is not a regular file (opened without blocking, so a FIFO
// never hangs) or holds a journal that cannot be looked at, put back or removed; error 15 when
// it holds fewer than 31,309 bytes (file->size is still its size). With `with_tail` the bytes
// after the table are read as well.
TableStatus table_file_load(const std::string& path, TableFile* file, EnemyOpenMode mode, bool with_tail = false);

// A table read whole from a pipe or standard input (`name` says which) for the commands that
// only read: error 15 when the bytes are fewer than 31,309 (file->size is still their count),
// with the bytes after the table kept. The data file layer's open, which only takes regular
// files, is not used: nothing is locked, no journal looked for, nothing can be written back.
TableStatus table_file_from_bytes(const std::string& name, const std::string& bytes, TableFile* file);

// What the open found that the user should hear of, a line each (enemy_file_open_notes).
// Pre: the load got as far as the open.
std::vector<std::string> table_file_notes(const TableFile& file);
// After a save that succeeded: a journal it could not remove, else "".
std::string table_file_save_note(const TableFile& file);
// "in use by another editor (process N)" when another process holds the table's "in use"
// lock (an editor, or another vesk-table while it runs), else empty.
std::string table_file_in_use(const TableFile& file);

// Writes `table` through the editor's save: journalled against a kill, only over the file
// that was read and only while it still holds what was read, synced to the disk; the bytes
// after the table are never touched, unchanged fields go back as the same bytes. Refused with
// TABLE_FILE_IN_USE, writing nothing, while an editor holds the table: that editor keeps the
// table as it loaded it and would meet a changed file at its save.
TableStatus table_file_save(TableFile* file, const EnemyTable& table);
