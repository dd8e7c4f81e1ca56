// The editor run the page started, for the page's other calls (the table tool's buttons).
#pragma once

#include "app/editor.h"
#include "web/web_console.h"

// The running editor's state, or null while none runs.
EditorState* page_editor();
// The console it runs on, or null.
WebConsole* page_console();
