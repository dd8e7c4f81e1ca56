// Shared by the load and the save of the monster table: the stdio calls in use, the check that
// VENEMY.DAT is a regular file, and the open failure's error line.
#pragma once

#include <cstdio>

#include "app/enemy_file.h"

inline constexpr const char* ENEMY_FILE_OPEN_MESSAGE =
    "Unable to Open VESK Enemy Data File (@07@VENEMY.DAT@0F@)";

// The calls set by enemy_file_set_io, or the real ones.
const EnemyFileIo& enemy_file_io();

// Whether the open file is a regular file (not a directory, FIFO or device).
bool enemy_file_is_regular(FILE* file);
// False when something other than a regular file stands under the file's name, so that it is
// never opened (opening a FIFO would block). True when nothing does: the open reports that.
bool enemy_file_path_may_be_opened();
// Error 10.
void enemy_file_report_open_error();
