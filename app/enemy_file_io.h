// Shared by the load and the save of the monster table: the stdio calls in use, the open of
// VENEMY.DAT as the regular file it must be, and the error values of failed calls.
#pragma once

#include <cstdio>

#include "app/enemy_file.h"

// The calls set by enemy_file_set_io, or the real ones.
const EnemyFileIo& enemy_file_io();

// The error of the call that just failed: `line`, `operation` and the errno it left (EIO when
// it left none). Pre: errno was cleared before the call.
EnemyFileError enemy_file_failure(int line, EnemyFileOperation operation);

// Opens the table at `path` with `mode` ("rb" or "r+b"), but only as a regular file: something else
// under its name (a directory, a FIFO, a device) is refused, a FIFO before it is opened, since
// the open would block. Null on failure, with line 10 in *error.
FILE* enemy_file_open_regular(const char* path, const char* mode, EnemyFileError* error);
