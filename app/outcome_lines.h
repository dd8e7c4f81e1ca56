// The lines vesk-edit prints once the terminal is given back: after the error line on the
// screen, the reason in the system's words on standard error; after a save, one line saying so.
#pragma once

#include <string>

#include "app/editor.h"

struct OutcomeLines {
    std::string out;  // for standard output: the saved line
    std::string err;  // for standard error: why the load or the save failed, and what to do
};

// Each line ends in a line end; a run that left the table untouched has none. The path is
// shown as the user gave it, made printable.
OutcomeLines editor_outcome_lines(const EditorOutcome& outcome);
