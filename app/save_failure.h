// A save that failed, in words on the cleared screen (save_failure.cpp).
#pragma once

#include <string>

#include "data/enemy_file.h"

// On the cleared screen, after a save that failed: the error line, the system's reason and
// whether the file was left as it was; then it waits for a key press before the question.
void editor_show_save_failure(const EnemyFileError& error, const std::string& journal);
