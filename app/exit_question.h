// The exit question after a change (exit_question.cpp).
#pragma once

#include "app/editor.h"

// In the open exit box, the cursor hidden: the status line and YES, NO, CANCEL, YES first;
// save, leave or back.
ExitAnswer editor_exit_question();

// The status line on row 25 while the question is open, exactly one row wide.
extern const char* const EDITOR_EXIT_STATUS_LINE;
