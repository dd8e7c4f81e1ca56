// The editor run the page started, for the page's other calls (the table tool's buttons).
#pragma once

#include "app/editor.h"
#include "web/web_console.h"

// The running editor's state, or null while none runs.
EditorState* page_editor();
// The console it runs on, or null.
WebConsole* page_console();
// Called as a run ends, its state still whole: what the page's mod and balance work on after it
// (the table as opened, and as saved; as opened again when it was not saved).
void page_run_ended(const EditorState& editor);
