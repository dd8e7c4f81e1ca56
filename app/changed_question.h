// The question about a file changed on disk (changed_question.cpp).
#pragma once

#include "app/editor.h"
#include "data/enemy_file.h"

// In the open exit box, the cursor hidden: what became of the file, the status line and
// OVERWRITE, BACK, LEAVE, BACK first; overwrite, back or leave.
ExitAnswer editor_changed_question(EnemyFileChange change);
