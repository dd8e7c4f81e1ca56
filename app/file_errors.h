// The error lines of a failed load or save (file_errors.cpp).
#pragma once

#include "data/enemy_file.h"

// The error line of a failed load or save, printed where the cursor stands: error 10 when the
// file could not be opened, else error 15 in the words of the load or of the save.
void editor_show_load_error(const EnemyFileError& error);
void editor_show_save_error(const EnemyFileError& error);
